// Packet building for the movie display lists: each call writes one 16-byte entry at p (two
// 64-bit words) and returns p + 2. The register calls write a register-address and data pair,
// the fields packed at the rasteriser's bit positions.
#pragma once

#include <cstdint>

uint64_t* setDMAscTag(uint64_t* p, int spr, uint32_t addr, int irq, int id, int pce, int qwc);
uint64_t* setRasTag(uint64_t* p, uint64_t regs, int nreg, int flg, int prim, int pre, int eop, int nloop);
uint64_t* setRasAd(uint64_t* p, int reg, uint64_t value);

uint64_t* setPRIM(uint64_t* p, int prim, int iip, int tme, int fge, int abe, int aa1, int fst, int ctxt,
                  int fix);
uint64_t* setRGBAQ(uint64_t* p, int r, int g, int b, int a, float q);
uint64_t* setUV(uint64_t* p, int u, int v);
uint64_t* setXYZ2(uint64_t* p, int x, int y, uint32_t z);
uint64_t* setTEX0_1(uint64_t* p, int tbp, int tbw, int psm, int tw, int th, int tcc, int tfx, int cbp,
                    int cpsm, int csm, int csa, int cld);
uint64_t* setCLAMP_1(uint64_t* p, int wms, int wmt, int minu, int maxu, int minv, int maxv);
uint64_t* setTEX1_1(uint64_t* p, int lcm, int mxl, int mmag, int mmin, int mtba, int l, int k);
uint64_t* setXYOFFSET_1(uint64_t* p, int ofx, int ofy);
uint64_t* setPRMODECONT(uint64_t* p, int ac);
uint64_t* setPRMODE(uint64_t* p, int iip, int tme, int fge, int abe, int aa1, int fst, int ctxt, int fix);
uint64_t* setTEXFLUSH(uint64_t* p);
uint64_t* setSCISSOR_1(uint64_t* p, int scax0, int scax1, int scay0, int scay1);
uint64_t* setTEST_1(uint64_t* p, int ate, int atst, int aref, int afail, int date, int datm, int zte,
                    int ztst);
uint64_t* setFRAME_1(uint64_t* p, int fbp, int fbw, int psm, uint32_t fbmask);
uint64_t* setBITBLTBUF(uint64_t* p, int dbp, int dbw, int dpsm);
uint64_t* setTRXPOS(uint64_t* p, int dir, int dsax, int dsay);
uint64_t* setTRXREG(uint64_t* p, int rrw, int rrh);
uint64_t* setTRXDIR(uint64_t* p, int xdir);
