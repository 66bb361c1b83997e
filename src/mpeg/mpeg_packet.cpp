/*
 * Turns plain field values into the 64-bit words of DMA tags, rasteriser tags and register writes,
 * which mpeg_disp.cpp chains into its display lists. The register builders OR their masked and
 * shifted fields into one value and pass it to setRasAd, while the two tag builders write their
 * words directly. Nothing is kept between calls and nothing is range-checked: p needs room for two
 * more words, and a value too wide for its field loses its high bits.
 */
#include "src/mpeg/mpeg_packet.hpp"

#include <bit>

namespace {
// Widens through uint32_t before masking, so a negative v keeps its low two's complement bits and
// cannot spill into neighbouring fields: f(-16, 12, 32) gives 0xff0 at bit 32.
uint64_t f(int v, int bits, int at) {
    return (uint64_t(uint32_t(v)) & ((uint64_t(1) << bits) - 1)) << at;
}
} // namespace

uint64_t* setDMAscTag(uint64_t* p, int spr, uint32_t addr, int irq, int id, int pce, int qwc) {
    // The address is cut to 31 bits because bit 63 of the word belongs to spr.
    p[0] = f(qwc, 16, 0) | f(pce, 2, 26) | f(id, 3, 28) | f(irq, 1, 31) | uint64_t(addr & 0x7fffffffu) << 32 |
           f(spr, 1, 63);
    p[1] = 0;
    return p + 2;
}

uint64_t* setRasTag(uint64_t* p, uint64_t regs, int nreg, int flg, int prim, int pre, int eop, int nloop) {
    p[0] = f(nloop, 15, 0) | f(eop, 1, 15) | f(pre, 1, 46) | f(prim, 11, 47) | f(flg, 2, 58) | f(nreg, 4, 60);
    p[1] = regs;
    return p + 2;
}

// The data goes in the first word and the register number in the second, the order that an A+D
// entry requires.
uint64_t* setRasAd(uint64_t* p, int reg, uint64_t value) {
    p[0] = value;
    p[1] = uint64_t(uint32_t(reg) & 0xff);
    return p + 2;
}

uint64_t* setPRIM(uint64_t* p, int prim, int iip, int tme, int fge, int abe, int aa1, int fst, int ctxt,
                  int fix) {
    return setRasAd(p, 0x00,
                    f(prim, 3, 0) | f(iip, 1, 3) | f(tme, 1, 4) | f(fge, 1, 5) | f(abe, 1, 6) | f(aa1, 1, 7) |
                        f(fst, 1, 8) | f(ctxt, 1, 9) | f(fix, 1, 10));
}

// q is stored as its raw float bits, not converted to an integer: 1.0f becomes 0x3f800000 in the
// upper half.
uint64_t* setRGBAQ(uint64_t* p, int r, int g, int b, int a, float q) {
    return setRasAd(p, 0x01,
                    f(r, 8, 0) | f(g, 8, 8) | f(b, 8, 16) | f(a, 8, 24) |
                        uint64_t(std::bit_cast<uint32_t>(q)) << 32);
}

uint64_t* setUV(uint64_t* p, int u, int v) {
    return setRasAd(p, 0x03, f(u, 14, 0) | f(v, 14, 16));
}

// Callers pass x and y in sixteenths of a pixel (pixel << 4), so 16 bits reach just under 4096
// pixels.
uint64_t* setXYZ2(uint64_t* p, int x, int y, uint32_t z) {
    return setRasAd(p, 0x05, f(x, 16, 0) | f(y, 16, 16) | uint64_t(z) << 32);
}

// th occupies bits 30 to 33, across the middle of the word, so the fields must be 64 bits wide
// before they are shifted.
uint64_t* setTEX0_1(uint64_t* p, int tbp, int tbw, int psm, int tw, int th, int tcc, int tfx, int cbp,
                    int cpsm, int csm, int csa, int cld) {
    return setRasAd(p, 0x06,
                    f(tbp, 14, 0) | f(tbw, 6, 14) | f(psm, 6, 20) | f(tw, 4, 26) | f(th, 4, 30) |
                        f(tcc, 1, 34) | f(tfx, 2, 35) | f(cbp, 14, 37) | f(cpsm, 4, 51) | f(csm, 1, 55) |
                        f(csa, 5, 56) | f(cld, 3, 61));
}

uint64_t* setCLAMP_1(uint64_t* p, int wms, int wmt, int minu, int maxu, int minv, int maxv) {
    return setRasAd(p, 0x08,
                    f(wms, 2, 0) | f(wmt, 2, 2) | f(minu, 10, 4) | f(maxu, 10, 14) | f(minv, 10, 24) |
                        f(maxv, 10, 34));
}

uint64_t* setTEX1_1(uint64_t* p, int lcm, int mxl, int mmag, int mmin, int mtba, int l, int k) {
    return setRasAd(p, 0x14,
                    f(lcm, 1, 0) | f(mxl, 3, 2) | f(mmag, 1, 5) | f(mmin, 3, 6) | f(mtba, 1, 9) |
                        f(l, 2, 19) | f(k, 12, 32));
}

uint64_t* setXYOFFSET_1(uint64_t* p, int ofx, int ofy) {
    return setRasAd(p, 0x18, f(ofx, 16, 0) | f(ofy, 16, 32));
}

uint64_t* setPRMODECONT(uint64_t* p, int ac) {
    return setRasAd(p, 0x1a, f(ac, 1, 0));
}

// The flags sit at the same bits as in setPRIM; only the primitive type in bits 0 to 2 is left
// out.
uint64_t* setPRMODE(uint64_t* p, int iip, int tme, int fge, int abe, int aa1, int fst, int ctxt, int fix) {
    return setRasAd(p, 0x1b,
                    f(iip, 1, 3) | f(tme, 1, 4) | f(fge, 1, 5) | f(abe, 1, 6) | f(aa1, 1, 7) | f(fst, 1, 8) |
                        f(ctxt, 1, 9) | f(fix, 1, 10));
}

uint64_t* setTEXFLUSH(uint64_t* p) {
    return setRasAd(p, 0x3f, 0);
}

uint64_t* setSCISSOR_1(uint64_t* p, int scax0, int scax1, int scay0, int scay1) {
    return setRasAd(p, 0x40, f(scax0, 11, 0) | f(scax1, 11, 16) | f(scay0, 11, 32) | f(scay1, 11, 48));
}

uint64_t* setTEST_1(uint64_t* p, int ate, int atst, int aref, int afail, int date, int datm, int zte,
                    int ztst) {
    return setRasAd(p, 0x47,
                    f(ate, 1, 0) | f(atst, 3, 1) | f(aref, 8, 4) | f(afail, 2, 12) | f(date, 1, 14) |
                        f(datm, 1, 15) | f(zte, 1, 16) | f(ztst, 2, 17));
}

uint64_t* setFRAME_1(uint64_t* p, int fbp, int fbw, int psm, uint32_t fbmask) {
    return setRasAd(p, 0x4c, f(fbp, 9, 0) | f(fbw, 6, 16) | f(psm, 6, 24) | uint64_t(fbmask) << 32);
}

// Only the destination fields are filled; the source half stays zero, as it does in setTRXPOS.
uint64_t* setBITBLTBUF(uint64_t* p, int dbp, int dbw, int dpsm) {
    return setRasAd(p, 0x50, f(dbp, 14, 32) | f(dbw, 6, 48) | f(dpsm, 6, 56));
}

uint64_t* setTRXPOS(uint64_t* p, int dir, int dsax, int dsay) {
    return setRasAd(p, 0x51, f(dsax, 11, 32) | f(dsay, 11, 48) | f(dir, 2, 59));
}

uint64_t* setTRXREG(uint64_t* p, int rrw, int rrh) {
    return setRasAd(p, 0x52, f(rrw, 12, 0) | f(rrh, 12, 32));
}

uint64_t* setTRXDIR(uint64_t* p, int xdir) {
    return setRasAd(p, 0x53, f(xdir, 2, 0));
}
