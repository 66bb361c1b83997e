// The act framework's switch of one actor in STAND with a full mailbox (32 mails that no row
// names, so every row of the four lists meets every mail); target below 20 microseconds.
#include "src/actor/act.hpp"

#include <benchmark/benchmark.h>

namespace {

void BM_BeforeFuncStandFullMailbox(benchmark::State& state) {
    GObj g{};
    static ActWork w;
    w = ActWork{};
    g.variable = reinterpret_cast<intptr_t>(&w);
    w.actmode_label = ACTLABEL_BOY;
    w.mode = ACTMODE_STAND;
    w.intr_override.full = actIntrListAt(actModeRow(ACTMODE_STAND).intr_list);
    w.intr_default.full = actIntrListAt(actIntrListCharacter());
    for (auto _ : state) {
        for (int m = 0; m < IOSOM_MAIL_MAX; m++) g.mq.mail[m] = {uint32_t(INTR_MOT_NULL), &g};
        g.mq.current_count = IOSOM_MAIL_MAX;
        BeforeFunc(&g);
        benchmark::DoNotOptimize(w.last_intr);
    }
}
BENCHMARK(BM_BeforeFuncStandFullMailbox);

} // namespace
