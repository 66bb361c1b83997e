// Sorted intrusive doubly linked lists used by the object system: one form for the priority
// lists, the process lists, the display lists and the camera display list. Lists are kept in
// ascending unsigned priority; the record's link fields are named by member pointers.
#pragma once

#include <cstdint>

template <class T, T* T::*Next, T* T::*Prev, uint32_t T::*Pri> struct IsysList {
    // Where an insert behind equal priorities put the record.
    enum Place { kEmpty, kHead, kTail, kMiddle };

    static void cut(T*& head, T*& tail, T* o) {
        T* n = o->*Next;
        T* p = o->*Prev;
        if (p)
            p->*Next = n;
        else if (head == o)
            head = n;
        if (n)
            n->*Prev = p;
        else if (tail == o)
            tail = p;
        o->*Next = nullptr;
        o->*Prev = nullptr;
    }

    static void linkBefore(T*& head, T* o, T* at) {
        T* p = at->*Prev;
        o->*Prev = p;
        o->*Next = at;
        at->*Prev = o;
        if (p)
            p->*Next = o;
        else
            head = o;
    }

    static void linkAfter(T*& tail, T* o, T* at) {
        T* n = at->*Next;
        o->*Next = n;
        o->*Prev = at;
        at->*Next = o;
        if (n)
            n->*Prev = o;
        else
            tail = o;
    }

    // Behind the records of equal priority.
    static Place insertTail(T*& head, T*& tail, T* o) {
        uint32_t pri = o->*Pri;
        if (!head) {
            o->*Next = o->*Prev = nullptr;
            head = tail = o;
            return kEmpty;
        }
        if (pri < head->*Pri) {
            o->*Prev = nullptr;
            linkBefore(head, o, head);
            return kHead;
        }
        if (pri >= tail->*Pri) {
            o->*Next = nullptr;
            linkAfter(tail, o, tail);
            return kTail;
        }
        T* q = head;
        while (q->*Next && (q->*Next)->*Pri <= pri) q = q->*Next;
        linkAfter(tail, o, q);
        return kMiddle;
    }

    // Before the records of equal priority.
    static void insertHead(T*& head, T*& tail, T* o) {
        uint32_t pri = o->*Pri;
        if (!head) {
            o->*Next = o->*Prev = nullptr;
            head = tail = o;
            return;
        }
        if (pri <= head->*Pri) {
            linkBefore(head, o, head);
            return;
        }
        if (pri > tail->*Pri) {
            linkAfter(tail, o, tail);
            return;
        }
        T* q = head;
        while (q->*Pri < pri) q = q->*Next;
        linkBefore(head, o, q);
    }
};
