// The battle music and the enemy-control object.
#include "src/enemy/fight_sound.hpp"

#include "qr_ids.hpp"
#include "src/actor/act.hpp"
#include "src/actor/actor.hpp"
#include "src/debug/debug_assert.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/math/matrix.hpp"
#include "src/sound/snd_adpcm.hpp"

// Runs the battle music as a small state machine and lets one enemy id at a time hold a shared
// selection. fightSoundProcess performs one phase per call: the main phase opens the stream and
// moves its volume, the wait phase starts it once loaded, and the close phase releases it after
// the fade. For the selection, ids ask through IsSelectID_EnemyCtrl, and EnemyCtrlBeforeFunc then
// chooses among those refused.
FightSoundParm fightSoundParm;
int32_t fightSoundProcessPhase = FIGHT_SOUND_PHASE_MAIN;
int32_t fightSoundProcessRequest = FIGHT_SOUND_REQUEST_RUN;
int32_t girlTsukamariMode;
FightSoundHooks fightSoundHooks;
EnemyCtrlState enemyCtrl = {{}, 0, -1};
// Held as a pointer so the source can be swapped. The value must not be negative, as it becomes a
// list index.
float (*enemyCtrlRandom)() = _GetRandom;

namespace {

// The order matters: the status check is reached only for an object that exists, is in use and has
// its work data.
bool charStatus(GObj* gop, int status) {
    return gop && isysGObjInUse(gop) && actWork(gop) && _ACTCharStatus_Check(gop, status);
}

void openWait() {
    const int r = soundDataOpenSync(&fightSoundParm.openInfo);
    // -1 means the open is still pending, so the phase stays and is tried again next call.
    if (r == -1) return;
    fightSoundProcessPhase = FIGHT_SOUND_PHASE_MAIN;
    if (r == 0 || !fightSoundParm.openInfo.sd) return;
    // It starts at the faded volume: an open that completes after the fight is never heard.
    fightSoundParm.sd = fightSoundParm.openInfo.sd;
    // Set before playback begins, so that no sound is heard at an older volume.
    AdpcmVolumeSet(fightSoundParm.sd, fightSoundParm.vol);
    AdpcmPlay(fightSoundParm.sd->adpcm_data);
}

} // namespace

void fightSoundProcessMain() {
    FightSoundParm& p = fightSoundParm;
    // The id has the table number in the upper 16 bits and the stream in the lower: table 2,
    // stream 5 would be 131077.
    p.sd = soundDataAreaSearch(uint32_t(kAdpcmCsv) * 65536u + uint32_t(FIGHT_SOUND_STREAM));
    if (!p.sd) {
        // A new stream thus fades in from silence. A pause request blocks opening one, but a
        // stream already present goes on below to fade out.
        p.vol = 0;
        if (fightSoundProcessRequest == FIGHT_SOUND_REQUEST_PAUSE) return;
    }
    if (systemStatus.GAME_LOADING) return;
    bool battle = false, caught = false;
    // During a pause both flags stay false, which makes the music fade out as it does after a
    // fight.
    if (!systemStatus.GAME_PAUSE && fightSoundProcessRequest != FIGHT_SOUND_REQUEST_PAUSE) {
        battle = charStatus(boyGObj, FIGHT_BOY_CHARSTATUS);
        caught = charStatus(girlGObj, FIGHT_GIRL_CHARSTATUS) ||
                 (fightSoundHooks.anotherStageTsuresari && fightSoundHooks.anotherStageTsuresari());
    }
    girlTsukamariMode = caught ? 1 : 0;
    if (!p.sd) {
        if (battle || caught) {
            if (soundDataOpen(&p.openInfo, SOUND_TYPE_ADPCM, FIGHT_SOUND_STREAM, SOUND_PART_SEMI, 0))
                p.sd = p.openInfo.sd; // already open: the next frame finds it
            else
                fightSoundProcessPhase = FIGHT_SOUND_OPEN_WAIT;
        }
        return;
    }
    // Paused requests fade out faster in the later edition.
    const int down =
        kLater && fightSoundProcessRequest == FIGHT_SOUND_REQUEST_PAUSE ? 1024 : kFightSoundVolStep;
    // With a fall of 1024, a volume of 3000 goes to 1976, 952 and 0.
    if (battle || caught)
        p.vol =
            p.vol + kFightSoundVolStep > kFightSoundVolMax ? kFightSoundVolMax : p.vol + kFightSoundVolStep;
    else
        p.vol = p.vol - down < 0 ? 0 : p.vol - down;
    AdpcmVolumeSet(p.sd, p.vol);
    // The close is left to the next call of fightSoundProcess.
    if (p.vol == 0) fightSoundProcessPhase = FIGHT_SOUND_CLOSE;
}

void fightSoundProcess() {
    switch (fightSoundProcessPhase) {
        case FIGHT_SOUND_PHASE_MAIN: fightSoundProcessMain(); break;
        case FIGHT_SOUND_OPEN_WAIT: openWait(); break;
        case FIGHT_SOUND_CLOSE:
            // fightSoundClose may have released the stream since the phase was set.
            if (fightSoundParm.sd) soundDataClose(fightSoundParm.sd);
            fightSoundParm.sd = nullptr;
            fightSoundProcessPhase = FIGHT_SOUND_PHASE_MAIN;
            break;
        default: debug_assert("src/fightSound", 248);
    }
}

void fightSoundProcessRequestPause() {
    fightSoundProcessRequest = FIGHT_SOUND_REQUEST_PAUSE;
}

void fightSoundProcessRequestStart() {
    fightSoundProcessRequest = FIGHT_SOUND_REQUEST_RUN;
}

int fightSoundProcessRequestStatus() {
    return fightSoundProcessRequest;
}

// A pending open counts as playing, although there is no stream yet.
int fightSoundPlayChk() {
    return fightSoundParm.sd || fightSoundProcessPhase == FIGHT_SOUND_OPEN_WAIT ? 1 : 0;
}

// A pending open is not a stream: it completes and is faded out by the main step.
void fightSoundClose() {
    if (!fightSoundParm.sd) return;
    soundDataClose(fightSoundParm.sd);
    fightSoundParm.sd = nullptr;
}

// ---- the enemy-control object ----

void* InitEnemyCtrlGeo(GObj*, SObjSimpleSetting*) {
    enemyCtrl.n_list = 0;
    enemyCtrl.select_id = -1;
    return nullptr;
}

// The holder is never listed, so if others asked, one of them takes over: a random 0.73 with 3 ids
// gives 7 % 3, entry 1. If nobody was refused, the selection is freed for the first to ask.
void EnemyCtrlBeforeFunc(GObj*) {
    EnemyCtrlState& c = enemyCtrl;
    if (c.n_list >= 1)
        c.select_id = c.list[int(enemyCtrlRandom() * 10.0f) % c.n_list];
    else
        c.select_id = -1;
    c.n_list = 0;
}

bool IsSelectID_EnemyCtrl(int id) {
    EnemyCtrlState& c = enemyCtrl;
    if (c.select_id < 0) {
        c.select_id = id;
        return true;
    }
    if (id == c.select_id) return true;
    // When the list is full the id is still refused but has no chance in this draw. Asking twice
    // lists it twice.
    if (c.n_list < kEnemyCtrlList) c.list[c.n_list++] = id;
    return false;
}
