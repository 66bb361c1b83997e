// The wind field and the wind manager.
#include "src/motion/wind.hpp"
#include "src/motion/wind_local.hpp"

#include "src/debug/debug_vars.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/stage_table.hpp"
#include "src/math/drive.hpp"
#include "src/math/matrix.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/motion.hpp"
#include "src/render/dl.hpp"
#include "src/render/line.hpp"
#include "src/render/tqx.hpp"

#include <cmath>
#include <cstring>

int windMode;
// Entry 0 is the newest level. ExecWindField shifts the rest up by one per call, so an index is an
// age in ticks.
float windHistories[kWindHistories];
WindCell windGrid[kWindGrid][kWindGrid];
// drainPlane holds the unit wind direction in its first three floats and the offset in the fourth,
// so its dot product with a point (x, y, z, 1) is the signed distance from the source plane.
alignas(16) quvZoq0FVECTOR drainCenter, drainVector, drainPlane;
int16_t windFanRot;

int windStageNo;
float windBaseLevel, windBaseLevelInv, windWidthRatio, windWidthRatioInv, windLevelTarget, windCurrentLevel;
int windCounter;

namespace {

using Sampler = const float* (*)(float*, const quvZoq0FVECTOR);
Sampler getFieldFunc = dummyGetWindVector;
alignas(16) quvZoq0FVECTOR windRet;
alignas(16) const quvZoq0FVECTOR kZero = {0, 0, 0, 0};

// f = fps / 60 and f' = 60 / fps.
float rateF() {
    return float(sysFrameRate()) / 60.0f;
}
float rateFInv() {
    const int fps = sysFrameRate();
    // A frame rate of zero gives still air instead of a division by zero.
    return fps > 0 ? 60.0f / float(fps) : 0.0f;
}

// Turns a distance into a history age, scaled so that the delay in seconds does not depend on the
// frame rate: 250 units give 25 at 60 fps and 12 at 30 fps. The limit is tested before the
// conversion, since a float too large for an int must not be cast.
int historyIndex(float dist) {
    const float k = dist * 0.1f * rateF();
    if (!(k < 255.0f)) return 255; // also a NaN distance
    return k > 0.0f ? int(k) : 0;
}

// Cells lie 100 units apart with cell 10 at coordinate 0, so 250 gives 12 and -1000 gives 0.
// Coordinates beyond the grid take the edge cell, and NaN takes cell 0.
int cellIndex(float c) {
    const float t = c * 0.01f + 10.0f;
    if (!(t >= 0.0f)) return 0;
    if (t >= float(kWindGrid - 1)) return kWindGrid - 1;
    return int(t);
}

float safeInv(float v) {
    return v != 0.0f ? 1.0f / v : 0.0f;
}

// Target and current level both begin at the base, so the wind starts settled. windCounter is left
// as it is, so the first gust may come sooner than a full interval.
void startWind(const float pos[3], const float dir[3], float base, float width) {
    windBaseLevel = base;
    windWidthRatio = width;
    windBaseLevelInv = safeInv(base);
    windWidthRatioInv = safeInv(width);
    windLevelTarget = windCurrentLevel = base;
    alignas(16) const quvZoq0FVECTOR c = {pos[0], pos[1], pos[2], 1.0f}, d = {dir[0], dir[1], dir[2], 0.0f};
    InitWindField(WIND_PARALLEL, c, d, base);
}

// Line lists of the debug fan: pairs of points, ended by a point with x <= -1000.
constexpr float kEnd = -1000.0f;
constexpr float kFanBase[][3] = {{-40, 0, -30}, {40, 0, -30}, {40, 0, -30},  {40, 0, 30}, {40, 0, 30},
                                 {-40, 0, 30},  {-40, 0, 30}, {-40, 0, -30}, {kEnd, 0, 0}};
constexpr float kFanStand[][3] = {{0, 0, 0}, {0, -90, 0}, {-5, -90, 0}, {5, -90, 0}, {kEnd, 0, 0}};
constexpr float kFanGuard[][3] = {{0, 0, 0}, {0, -40, 0}, {kEnd, 0, 0}};
constexpr float kFanBlade[][3] = {{0, 0, 0},   {-8, -32, 0}, {-8, -32, 0}, {8, -32, 0},
                                  {8, -32, 0}, {0, 0, 0},    {kEnd, 0, 0}};

void drawLines(const float (*list)[3]) {
    static constexpr int32_t kFrom[4] = {128, 128, 128, 128}, kTo[4] = {64, 96, 128, 128};
    // Points are taken in pairs, and either one being the end mark stops the loop, so kFanStand's
    // four points make two lines.
    for (int i = 0; list[i][0] > kEnd && list[i + 1][0] > kEnd; i += 2)
        DrawLineG(list[i], kFrom, list[i + 1], kTo, 0);
}

void drawMoved(const float (*list)[3], float x, float y, float z) {
    MatrixDrive_PushMatrix();
    MatrixDrive_TransMatrix(x, y, z);
    drawLines(list);
    MatrixDrive_PopMatrix();
}

} // namespace

void drawSenpuukiBase() {
    drawLines(kFanBase);
}
void drawSenpuukiUnit() {
    drawLines(kFanStand);
}
void drawSenpuukiHane() {
    drawLines(kFanBlade);
}

void drawSenpuukiHaneUnit(float level) {
    MatrixDrive_PushMatrix();
    MatrixDrive_TransMatrix(0, 0, 10);
    for (int i = 0; i < 16; i++) {
        MatrixDrive_PushMatrix();
        MatrixDrive_RotMatrixZ(i * 4096);
        drawLines(kFanGuard);
        MatrixDrive_PopMatrix();
    }
    // The turn is applied after the guard spokes are drawn, so the blades spin while the guard
    // stays still. Three steps of 21845 share out a turn of 65536 units.
    MatrixDrive_RotMatrixZ(windFanRot);
    for (int i = 0; i < 3; i++) {
        MatrixDrive_PushMatrix();
        MatrixDrive_RotMatrixZ(i * 21845);
        drawSenpuukiHane();
        MatrixDrive_PopMatrix();
    }
    MatrixDrive_PopMatrix();
    // The narrowing to 16 bits wraps the angle at a full turn. A level of 1 adds 4864 units, about
    // 27 degrees.
    windFanRot = int16_t(windFanRot + int(level * 4864.0f));
}

void drawSenpuuki(float level) {
    tqx_StartPacketPri(DL_DEBUG);
    tqx_SetAlpha(1, SEMI_SRCADD, 0);
    drawMoved(kFanBase, 0, -100, 0);
    drawMoved(kFanStand, 0, -10, 20);
    MatrixDrive_PushMatrix();
    MatrixDrive_TransMatrix(0, -100, 0);
    drawSenpuukiHaneUnit(level);
    MatrixDrive_PopMatrix();
    tqx_EndPacket();
}

// The dummy sampler stands in until the new state is complete. The whole history is filled with
// one level, so a parallel wind blows at once at every distance, while a radiating one stays zero
// until the first ExecWindField fills the grid.
void InitWindField(int mode, const quvZoq0FVECTOR centre, const quvZoq0FVECTOR direction, float fill) {
    getFieldFunc = dummyGetWindVector;
    windMode = mode;
    for (float& h : windHistories) h = fill;
    _CopyVector(drainCenter, centre);
    if (mode == WIND_RADIATE) {
        std::memset(windGrid, 0, sizeof windGrid);
        getFieldFunc = getRadiateWindVector;
        return;
    }
    alignas(16) quvZoq0FVECTOR d = {direction[0], direction[1], direction[2], 0.0f};
    _NormalizeVector(drainVector, d);
    drainVector[3] = 0.0f;
    for (int i = 0; i < 3; i++) drainPlane[i] = drainVector[i];
    // The offset puts the centre itself at distance zero.
    drainPlane[3] = -(drainVector[0] * drainCenter[0] + drainVector[1] * drainCenter[1] +
                      drainVector[2] * drainCenter[2]);
    getFieldFunc = getParallelWindVector;
}

void ExecWindField(float level) {
    // The ranges overlap, so this has to be memmove.
    std::memmove(windHistories + 1, windHistories, sizeof(float) * (kWindHistories - 1));
    windHistories[0] = level;
    if (windMode == WIND_RADIATE) {
        const float fi = rateFInv();
        for (int r = 0; r < kWindGrid; r++)
            for (int c = 0; c < kWindGrid; c++) {
                WindCell& cell = windGrid[r][c];
                // The grid is a flat sheet at height 0, so the centre's own height still adds to
                // the distance and tilts the vectors.
                const float d[3] = {float(c - 10) * 100.0f - drainCenter[0], -drainCenter[1],
                                    float(r - 10) * 100.0f - drainCenter[2]};
                const float dist = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
                const float s = windHistories[historyIndex(dist)];
                cell.speed = s;
                // A cell at the source has no direction to blow in.
                const float k = dist > 0.0f ? fi * s / dist : 0.0f;
                for (int i = 0; i < 3; i++) cell.vec[i] = d[i] * k;
                cell.vec[3] = 0.0f;
            }
    }
    if (debug_skel_flag) {
        MatrixDrive_PushMatrix();
        // The fan is placed from a unit matrix, so whatever the caller left on the drive stack
        // does not shift it.
        quvZoq0UnitMatrix(reinterpret_cast<float(*)[4]>(MatrixDrive_GetMatrix()));
        MatrixDrive_TransMatrixV(drainCenter);
        MatrixDrive_RotMatrixY(GetTableArcTan2(drainVector[0], drainVector[2]));
        drawSenpuuki(level);
        MatrixDrive_PopMatrix();
    }
}

const float* GetWindVector(float* speed, const quvZoq0FVECTOR point) {
    return getFieldFunc(speed, point);
}

// Just the sampler is swapped: the history and the source stay, and ExecWindField may go on
// running.
void StopWindField() {
    getFieldFunc = dummyGetWindVector;
}

const float* dummyGetWindVector(float* speed, const quvZoq0FVECTOR) {
    if (speed) *speed = 0.0f;
    return kZero;
}

// The distance is unsigned, so points on both sides of the source plane feel the same delay. At 60
// fps a point 300 units away gets the level of 30 ticks ago.
const float* getParallelWindVector(float* speed, const quvZoq0FVECTOR point) {
    const float dist = std::fabs(drainPlane[0] * point[0] + drainPlane[1] * point[1] +
                                 drainPlane[2] * point[2] + drainPlane[3]);
    const float s = windHistories[historyIndex(dist)] * rateFInv();
    if (speed) *speed = s;
    for (int i = 0; i < 3; i++) windRet[i] = drainVector[i] * s;
    windRet[3] = 0.0f;
    return windRet;
}

// The pointer leads into the grid itself, so its contents change with the next ExecWindField.
const float* getRadiateWindVector(float* speed, const quvZoq0FVECTOR point) {
    const WindCell& cell = windGrid[cellIndex(point[2])][cellIndex(point[0])];
    if (speed) *speed = cell.speed;
    return cell.vec;
}

void InitWindManager(int stage) {
    // An unknown stage leaves the running wind untouched.
    if (!stageIsRow(stage)) return;
    const StageData& s = stageData[size_t(stage)];
    startWind(s.windSrcPos, s.windSrcDir, s.windLevel, s.windLevelRatio);
    windStageNo = stage;
}

void ReinitWindManager() {
    if (!stageIsRow(windStageNo)) return;
    const StageData& s = stageData[size_t(windStageNo)];
    startWind(s.windSrcPos, s.windSrcDir, s.windLevel, s.windLevelRatio);
}

// windStageNo is not changed, so a later ReinitWindManager goes back to the stage table's wind.
void SetWindManager(float x, float y, float z, float dx, float dy, float dz, float baseLevel,
                    float widthRatio) {
    const float p[3] = {x, y, z}, d[3] = {dx, dy, dz};
    startWind(p, d, baseLevel, widthRatio);
}

void ExecWindManager() {
    if (++windCounter >= 51) {
        const float r = _GetRandom();
        // For r from 0 to 1 the factor runs from 1 - width to 1 + width: a width of 0.4 gives 0.6
        // to 1.4 times the base.
        windLevelTarget = windBaseLevel * (1.0f + (2.0f * r - 1.0f) * windWidthRatio);
        windCounter = 0;
    }
    // A tenth of the gap is closed per tick, so a step from 1 to 2 goes 1.1, 1.19 and so on.
    windCurrentLevel += (windLevelTarget - windCurrentLevel) * 0.1f;
    ExecWindField(windCurrentLevel);
}

float GetRegularizedWindSpeed(const quvZoq0FVECTOR point) {
    if (windBaseLevel == 0.0f || windWidthRatio == 0.0f) return 1.0f;
    float s = 0.0f;
    GetWindVector(&s, point);
    // rateF() cancels the 60 / fps factor of the parallel sampler. With base 2, width 0.5 and a
    // level of 2.5 this is (1.25 - 0.5) * 0.5 * 2 = 0.75. The early return above covers the cases
    // where the inverses are 0.
    return ((s * rateF()) * windBaseLevelInv - (1.0f - windWidthRatio)) * 0.5f * windWidthRatioInv;
}
