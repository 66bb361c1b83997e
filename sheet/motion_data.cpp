// The motion tables. Rows the game text gives keep their numbers and values. Every other motion
// row is the default row: file "object/sdf/<character>/motion/mot<id>.mob", partition 1 (the
// sample stage's own motion: 4, the second motion pack's: 2), no effect triggers, root
// update mode 1, played once, speed 1.0, not node-blended, no frame windows, keepAway 5.0; the
// sample disc's motions below set their mode and loop. Every other transition row never shifts;
// the other node-blend rows end a group. The later edition's tables are ours: its character
// slices are the first edition's with rows added at the end of each (named "<slice> LATER n"),
// and its requests insert 45 rows before the parallel request.
#include "src/motion/motion_table.hpp"

#include "qr_config.hpp"

#include <array>
#include <cstdio>
#include <cstring>

namespace {

// Builds the motion system's tables once at start-up from compact lists written mostly with
// first-edition ids: motion rows, request names, transitions, parallel and mirror pairs, and blend
// groups. laterId moves an id into the later edition's numbering, so the same lists serve both
// editions, and kLater picks the layout at compile time. The motion and transition builders first
// give every row a default and then overwrite chosen rows pass after pass, so where two passes set
// the same field the last one wins. Motion ids, request ids and transition row numbers are plain
// indexes into the finished tables, which stand at the end.
enum Chr : uint8_t { C_BOY, C_GIRL, C_ENEMY, C_QUEEN, C_BIRD, C_DEMO, C_NONE };
// Indexed by Chr, so the order here must follow the enum exactly; a folder inserted in one and not
// in the other would send every later character to the wrong directory. The C_NONE entry only
// keeps the array as long as the enum: defaultRow takes another branch for C_NONE and does not
// read it.
constexpr const char* kChrDir[] = {"boy", "girl", "enemy", "queen", "bird", "demo", ""};

// A row holds no id of its own: its position in kMotionNames is the id. Inserting or removing a
// row in the middle renumbers every row after it, and with them the file names, the slices and all
// the id constants below.
struct NameRow {
    // Picks the folder the motion file is loaded from, which need not be the character that plays
    // it. The D1_C3_B row, for instance, is C_DEMO and so comes from the demo folder.
    Chr chr;
    // Text for both name fields of the finished row. It does not identify a row: "BOY CHAIN_UPEND"
    // stands at 125, 147 and 148, and "BOY F_DMG2_START" at 68 and 76, so code that needs one
    // certain motion has to use its id.
    const char* name;
};

// The first edition's motion rows by id.
constexpr NameRow kMotionNames[] = {
    /*    0 */ {C_BOY, "BOY STAND"},
    /*    1 */ {C_BOY, "BOY STAND2"},
    /*    2 */ {C_BOY, "BOY STAND3"},
    /*    3 */ {C_BOY, "BOY WALKLOOP"},
    /*    4 */ {C_BOY, "BOY WALKLOOP(NO_WEAPON)"},
    /*    5 */ {C_BOY, "BOY WALKLOOP2"},
    /*    6 */ {C_BOY, "BOY WALKLOOP3"},
    /*    7 */ {C_BOY, "BOY STAIRWALKLOOP"},
    /*    8 */ {C_BOY, "BOY HIT_WALK"},
    /*    9 */ {C_BOY, "BOY HIT_WALKLOOP"},
    /*   10 */ {C_BOY, "BOY READYWALKLOOP"},
    /*   11 */ {C_BOY, "BOY READYRUNSTART"},
    /*   12 */ {C_BOY, "BOY RUNSTART"},
    /*   13 */ {C_BOY, "BOY RUNSTART(NO_WEAPON)"},
    /*   14 */ {C_BOY, "BOY RUNLOOP"},
    /*   15 */ {C_BOY, "BOY RUNLOOP(NO_WEAPON)"},
    /*   16 */ {C_BOY, "BOY STOP"},
    /*   17 */ {C_BOY, "BOY STOP2"},
    /*   18 */ {C_BOY, "BOY TURN"},
    /*   19 */ {C_BOY, "BOY TURNSTOP"},
    /*   20 */ {C_BOY, "BOY TURN_BATTLE10"},
    /*   21 */ {C_BOY, "BOY LANDDMG"},
    /*   22 */ {C_BOY, "BOY JUMPSTART"},
    /*   23 */ {C_BOY, "BOY JUMP_FALL_BEFORE"},
    /*   24 */ {C_BOY, "BOY JUMP_FALL"},
    /*   25 */ {C_BOY, "BOY JUMP_ATTACK_FALL"},
    /*   26 */ {C_BOY, "BOY JUMPLAND"},
    /*   27 */ {C_BOY, "BOY JUMPLAND_S"},
    /*   28 */ {C_BOY, "BOY JUMPLAND_S_BOUND"},
    /*   29 */ {C_BOY, "BOY JUMP_ATTACK_LAND"},
    /*   30 */ {C_BOY, "BOY JUMP2START"},
    /*   31 */ {C_BOY, "BOY JUMP2LOOP"},
    /*   32 */ {C_BOY, "BOY JUMP2LAND"},
    /*   33 */ {C_BOY, "BOY JUMP2START　FROMEDGE"},
    /*   34 */ {C_BOY, "BOY JUMP2LOOP FROMEDGE"},
    /*   35 */ {C_BOY, "BOY JUMPRUN1"},
    /*   36 */ {C_BOY, "BOY JUMPRUN2"},
    /*   37 */ {C_BOY, "BOY JUMPRUN_S"},
    /*   38 */ {C_BOY, "BOY CATCH_FIRE"},
    /*   39 */ {C_BOY, "BOY ATTACK１"},
    /*   40 */ {C_BOY, "BOY RUN_ATTACK1"},
    /*   41 */ {C_BOY, "BOY ATTACK１(HAND)"},
    /*   42 */ {C_BOY, "BOY ATTACK１_END"},
    /*   43 */ {C_BOY, "BOY ATTACK１_HIT"},
    /*   44 */ {C_BOY, "BOY ATTACK2"},
    /*   45 */ {C_BOY, "BOY ATTACK2_END"},
    /*   46 */ {C_BOY, "BOY ATTACK3"},
    /*   47 */ {C_BOY, "BOY ATTACK3_END"},
    /*   48 */ {C_BOY, "BOY ATTACK１_GUARD"},
    /*   49 */ {C_BOY, "BOY ATTACK2_GUARD"},
    /*   50 */ {C_BOY, "BOY ATTACK3_GUARD"},
    /*   51 */ {C_BOY, "BOY ATTACK１(QUEEN)"},
    /*   52 */ {C_BOY, "BOY ATTACK2(QUEEN)"},
    /*   53 */ {C_BOY, "BOY ATTACK3(QUEEN)"},
    /*   54 */ {C_BOY, "BOY RUN_ATTACK1(QUEEN)"},
    /*   55 */ {C_BOY, "BOY BATTLE10_WALKLOOP"},
    /*   56 */ {C_BOY, "BOY BATTLE10_RUNLOOP"},
    /*   57 */ {C_BOY, "BOY BATTLE10_START"},
    /*   58 */ {C_BOY, "BOY BATTLE10_LOOP"},
    /*   59 */ {C_BOY, "BOY GUARD"},
    /*   60 */ {C_BOY, "BOY BODY_ATTACK1"},
    /*   61 */ {C_BOY, "BOY JUMP_ATTACK"},
    /*   62 */ {C_BOY, "BOY JUMP_ATTACK_END"},
    /*   63 */ {C_BOY, "BOY JUMP_ATTACK_HIT"},
    /*   64 */ {C_BOY, "BOY JUMP_ATTACK_FAIL"},
    /*   65 */ {C_BOY, "BOY F_DMG"},
    /*   66 */ {C_BOY, "BOY F_DMG_END"},
    /*   67 */ {C_BOY, "BOY STONE_DEAD"},
    /*   68 */ {C_BOY, "BOY F_DMG2_START"},
    /*   69 */ {C_BOY, "BOY F_DMG2_START2"},
    /*   70 */ {C_BOY, "BOY F_DMG2_LOOP"},
    /*   71 */ {C_BOY, "BOY F_DMG2_END"},
    /*   72 */ {C_BOY, "BOY F_DMG2_LOOP_OLD"},
    /*   73 */ {C_BOY, "BOY F_DMG2_END_OLD"},
    /*   74 */ {C_BOY, "BOY F_DEATH_START"},
    /*   75 */ {C_BOY, "BOY F_DEATH_START2"},
    /*   76 */ {C_BOY, "BOY F_DMG2_START"},
    /*   77 */ {C_BOY, "BOY B_DMG"},
    /*   78 */ {C_BOY, "BOY B_DMG_END"},
    /*   79 */ {C_BOY, "BOY L_DMG"},
    /*   80 */ {C_BOY, "BOY R_DMG"},
    /*   81 */ {C_BOY, "BOY FALL_DEATH"},
    /*   82 */ {C_BOY, "BOY HANGDOWN BEFORE"},
    /*   83 */ {C_BOY, "BOY HANGDOWN"},
    /*   84 */ {C_BOY, "BOY HANGLOOP"},
    /*   85 */ {C_BOY, "BOY HANGUP"},
    /*   86 */ {C_BOY, "BOY HANGMOVE(R)"},
    /*   87 */ {C_BOY, "BOY HANGMOVE(L)"},
    /*   88 */ {C_BOY, "BOY UP50"},
    /*   89 */ {C_BOY, "BOY UP100"},
    /*   90 */ {C_BOY, "BOY HANDRAIL WAIT"},
    /*   91 */ {C_BOY, "BOY JUMPHANG"},
    /*   92 */ {C_BOY, "BOY JUMPHANG2_1"},
    /*   93 */ {C_BOY, "BOY JUMPHANG2_2"},
    /*   94 */ {C_BOY, "BOY FALL　NOT HANG"},
    /*   95 */ {C_BOY, "BOY FALL"},
    /*   96 */ {C_BOY, "BOY FALLLOOP"},
    /*   97 */ {C_BOY, "BOY RUN_FALL"},
    /*   98 */ {C_BOY, "BOY FALL FROM HANG"},
    /*   99 */ {C_BOY, "BOY FALL FROM DODGE"},
    /*  100 */ {C_BOY, "BOY FALL_HANG"},
    /*  101 */ {C_BOY, "BOY BHANG_START"},
    /*  102 */ {C_BOY, "BOY BHANG_LOOP"},
    /*  103 */ {C_BOY, "BOY BHANG_UP"},
    /*  104 */ {C_BOY, "BOY BHANG_DOWN"},
    /*  105 */ {C_BOY, "BOY SWIM"},
    /*  106 */ {C_BOY, "BOY STAND_SWIM"},
    /*  107 */ {C_BOY, "BOY LAD_DHOLD"},
    /*  108 */ {C_BOY, "BOY LAD_UHOLD"},
    /*  109 */ {C_BOY, "BOY LAD_LOOP"},
    /*  110 */ {C_BOY, "BOY LAD_UP"},
    /*  111 */ {C_BOY, "BOY LAD_UP2"},
    /*  112 */ {C_BOY, "BOY LAD_UPEND(R)"},
    /*  113 */ {C_BOY, "BOY LAD_UPEND(L)"},
    /*  114 */ {C_BOY, "BOY LAD_DOWN"},
    /*  115 */ {C_BOY, "BOY LAD_DOWN2"},
    /*  116 */ {C_BOY, "BOY LAD_DOWNEND(R)"},
    /*  117 */ {C_BOY, "BOY LAD_DOWNEND(L)"},
    /*  118 */ {C_BOY, "BOY LAD_HANG"},
    /*  119 */ {C_BOY, "BOY LAD_HANGEND"},
    /*  120 */ {C_BOY, "BOY LAD_HANG(JUMP)"},
    /*  121 */ {C_BOY, "BOY LAD_HANGLOOP"},
    /*  122 */ {C_BOY, "BOY LAD_JUMP"},
    /*  123 */ {C_BOY, "BOY CHAIN_LOOP"},
    /*  124 */ {C_BOY, "BOY CHAIN_UP"},
    /*  125 */ {C_BOY, "BOY CHAIN_UPEND"},
    /*  126 */ {C_BOY, "BOY CHAIN_DOWNSTART"},
    /*  127 */ {C_BOY, "BOY CHAIN_DOWNEND"},
    /*  128 */ {C_BOY, "BOY CHAIN_HANG"},
    /*  129 */ {C_BOY, "BOY CHAIN_HANGLOOP"},
    /*  130 */ {C_BOY, "BOY CHAIN_DOWNHANG"},
    /*  131 */ {C_BOY, "BOY CHAIN_DOWNHANGLOOP"},
    /*  132 */ {C_BOY, "BOY CHAIN_HOLD"},
    /*  133 */ {C_BOY, "BOY CHAIN_HOLD(JUMP)"},
    /*  134 */ {C_BOY, "BOY CHAIN_UHOLD"},
    /*  135 */ {C_BOY, "BOY CHAIN_FALL"},
    /*  136 */ {C_BOY, "BOY CHAIN_JUMP"},
    /*  137 */ {C_BOY, "BOY CHAIN_BACKJUMP"},
    /*  138 */ {C_BOY, "BOY CHAIN_BACKJUMP2"},
    /*  139 */ {C_BOY, "BOY CHAIN_SWINGSTART"},
    /*  140 */ {C_BOY, "BOY CHAIN_SWINGFIRST"},
    /*  141 */ {C_BOY, "BOY CHAIN_SWING1(F)"},
    /*  142 */ {C_BOY, "BOY CHAIN_SWING1(B)"},
    /*  143 */ {C_BOY, "BOY CHAIN_SWING2(F)"},
    /*  144 */ {C_BOY, "BOY CHAIN_SWING2(B)"},
    /*  145 */ {C_BOY, "BOY CHAIN_TURN_R"},
    /*  146 */ {C_BOY, "BOY CHAIN_TURN_L"},
    /*  147 */ {C_BOY, "BOY CHAIN_UPEND"},
    /*  148 */ {C_BOY, "BOY CHAIN_UPEND"},
    /*  149 */ {C_BOY, "BOY EDGEHANG"},
    /*  150 */ {C_BOY, "BOY EDGEHANGLOOP"},
    /*  151 */ {C_BOY, "BOY EDGEHANGMOVE(R)"},
    /*  152 */ {C_BOY, "BOY EDGEHANGMOVE(L)"},
    /*  153 */ {C_BOY, "BOY EDGE_UP"},
    /*  154 */ {C_BOY, "BOY EDGE_STAND"},
    /*  155 */ {C_BOY, "BOY EDGE_MOVE(R)"},
    /*  156 */ {C_BOY, "BOY EDGE_SLIP(R)"},
    /*  157 */ {C_BOY, "BOY EDGE_MOVE(L)"},
    /*  158 */ {C_BOY, "BOY EDGE_SLIP(L)"},
    /*  159 */ {C_BOY, "BOY PICKUP_START1"},
    /*  160 */ {C_BOY, "BOY PICKUP_START2"},
    /*  161 */ {C_BOY, "BOY PICKUP_LOOP"},
    /*  162 */ {C_BOY, "BOY PICKUP_END1"},
    /*  163 */ {C_BOY, "BOY PICKUP_END2"},
    /*  164 */ {C_BOY, "BOY PICKUP_WALK"},
    /*  165 */ {C_BOY, "BOY PICKUP_RUN"},
    /*  166 */ {C_BOY, "BOY PICKUP_SLOWRUN"},
    /*  167 */ {C_BOY, "BOY PICKUP_THROW"},
    /*  168 */ {C_BOY, "BOY PICKUP_UP100"},
    /*  169 */ {C_BOY, "BOY PICKUP_HAND_WALK"},
    /*  170 */ {C_BOY, "BOY PICKUP_HAND_RUN"},
    /*  171 */ {C_BOY, "BOY PICKUP_JUMPSTART"},
    /*  172 */ {C_BOY, "BOY BOX_FALL"},
    /*  173 */ {C_BOY, "BOY BOXHOLD_START"},
    /*  174 */ {C_BOY, "BOY BOXHOLD_LOOP"},
    /*  175 */ {C_BOY, "BOY BOXHOLD_END"},
    /*  176 */ {C_BOY, "BOY BOXDROP_END"},
    /*  177 */ {C_BOY, "BOY BOXPUSH1(1)"},
    /*  178 */ {C_BOY, "BOY BOXPUSH1(2)"},
    /*  179 */ {C_BOY, "BOY BOXPUSH1_END"},
    /*  180 */ {C_BOY, "BOY BOXPUSH1_STOP"},
    /*  181 */ {C_BOY, "BOY BOXPULL1(1)"},
    /*  182 */ {C_BOY, "BOY BOXPULL1(2)"},
    /*  183 */ {C_BOY, "BOY BOXPULL1_END"},
    /*  184 */ {C_BOY, "BOY BOXPULL1_STOP"},
    /*  185 */ {C_BOY, "BOY CALL"},
    /*  186 */ {C_BOY, "BOY CALL2"},
    /*  187 */ {C_BOY, "BOY CALL3(LEFT BACK)"},
    /*  188 */ {C_BOY, "BOY CALL_FOR_BLEND"},
    /*  189 */ {C_BOY, "BOY RUNCALL_NO_WEAPON"},
    /*  190 */ {C_BOY, "BOY RUNCALL"},
    /*  191 */ {C_BOY, "BOY HAND"},
    /*  192 */ {C_BOY, "BOY SLOW_RUN"},
    /*  193 */ {C_BOY, "BOY BACKHAND"},
    /*  194 */ {C_BOY, "BOY BACKHAND_LOOP"},
    /*  195 */ {C_BOY, "BOY BACKHAND_END"},
    /*  196 */ {C_BOY, "BOY HAND_SWAY_B"},
    /*  197 */ {C_BOY, "BOY PULLUP_TURN180"},
    /*  198 */ {C_BOY, "BOY PULLUP100_READYLOOP"},
    /*  199 */ {C_BOY, "BOY PULLUP100"},
    /*  200 */ {C_BOY, "BOY PULLUP200_READY"},
    /*  201 */ {C_BOY, "BOY PULLUP200_READYLOOP"},
    /*  202 */ {C_BOY, "BOY PULLUP200_END"},
    /*  203 */ {C_BOY, "BOY PULLUP200"},
    /*  204 */ {C_BOY, "BOY PULLUP300_READY"},
    /*  205 */ {C_BOY, "BOY PULLUP300_READYLOOP"},
    /*  206 */ {C_BOY, "BOY PULLUP300_END"},
    /*  207 */ {C_BOY, "BOY PULLUP300_START"},
    /*  208 */ {C_BOY, "BOY PULLUP300"},
    /*  209 */ {C_BOY, "BOY SUPPORT GIRL START"},
    /*  210 */ {C_BOY, "BOY SUPPORT GIRL LOOP"},
    /*  211 */ {C_BOY, "BOY BPULLUP"},
    /*  212 */ {C_BOY, "BOY 200DITCH_GIRLHOLD"},
    /*  213 */ {C_BOY, "BOY 300DITCH_GIRLCALL_START"},
    /*  214 */ {C_BOY, "BOY 300DITCH_GIRLCALL_LOOP"},
    /*  215 */ {C_BOY, "BOY 300DITCH_GIRLCALL_END"},
    /*  216 */ {C_BOY, "BOY 300DITCH_GIRLHOLD"},
    /*  217 */ {C_BOY, "BOY SOFA"},
    /*  218 */ {C_BOY, "BOY SOFA_LOOP"},
    /*  219 */ {C_BOY, "BOY SOFA_END"},
    /*  220 */ {C_BOY, "BOY SOFA_SLEEP"},
    /*  221 */ {C_BOY, "BOY SOFA_SLEEP_LOOP"},
    /*  222 */ {C_BOY, "BOY SOFA_SLEEP_END"},
    /*  223 */ {C_BOY, "BOY LEVER_START"},
    /*  224 */ {C_BOY, "BOY LEVER_LOOP"},
    /*  225 */ {C_BOY, "BOY LEVER_END"},
    /*  226 */ {C_BOY, "BOY LEVER_PUSH"},
    /*  227 */ {C_BOY, "BOY LEVER_PUSHLOOP"},
    /*  228 */ {C_BOY, "BOY LEVER_PULL"},
    /*  229 */ {C_BOY, "BOY LEVER_PULLLOOP"},
    /*  230 */ {C_BOY, "BOY LEVER2_START"},
    /*  231 */ {C_BOY, "BOY LEVER2_PULL"},
    /*  232 */ {C_BOY, "BOY LEVER2_PULLLOOP"},
    /*  233 */ {C_BOY, "BOY LEVER2_PULL_END"},
    /*  234 */ {C_BOY, "BOY TAKE_WEAPON"},
    /*  235 */ {C_BOY, "BOY TAKE_WEAPON2"},
    /*  236 */ {C_BOY, "BOY TAKE_WEAPON(RUN)"},
    /*  237 */ {C_BOY, "BOY TAKE_SWORD"},
    /*  238 */ {C_BOY, "BOY VPIPE_DHOLD"},
    /*  239 */ {C_BOY, "BOY VPIPE_UHOLD"},
    /*  240 */ {C_BOY, "BOY VPIPE_LOOP"},
    /*  241 */ {C_BOY, "BOY VPIPE_UP"},
    /*  242 */ {C_BOY, "BOY VPIPE_DOWN1"},
    /*  243 */ {C_BOY, "BOY VPIPE_DOWN2"},
    /*  244 */ {C_BOY, "BOY VPIPE_UPEND"},
    /*  245 */ {C_BOY, "BOY VPIPE_DOWNEND"},
    /*  246 */ {C_BOY, "BOY SINK_RESCUE_READY_START"},
    /*  247 */ {C_BOY, "BOY SINK_RESCUE_READYLOOP"},
    /*  248 */ {C_BOY, "BOY SINK_RESCUE_READY_END"},
    /*  249 */ {C_BOY, "BOY SINK_RESCUE_BPULLUP"},
    /*  250 */ {C_BOY, "BOY BPULLUP SUPPORT BG"},
    /*  251 */ {C_BOY, "BOY QUEEN_SWORD"},
    /*  252 */ {C_BOY, "BOY SURPRISE"},
    /*  253 */ {C_BOY, "BOY SLIP1"},
    /*  254 */ {C_BOY, "BOY SLIP2"},
    /*  255 */ {C_BOY, "BOY SLIP1_END"},
    /*  256 */ {C_BOY, "BOY SLIP2_END"},
    /*  257 */ {C_BOY, "BOY SLIP(BACK)"},
    /*  258 */ {C_BOY, "BOY SLIP(BACK)_END"},
    /*  259 */ {C_BOY, "BOY STONE"},
    /*  260 */ {C_BOY, "BOY STONE2"},
    /*  261 */ {C_BOY, "BOY BELIFT"},
    /*  262 */ {C_BOY, "BOY BELIFT_MOVE"},
    /*  263 */ {C_BOY, "BOY 13C_GIRL_PULLUP"},
    /*  264 */ {C_DEMO, "D1_C3_B"},
    /*  265 */ {C_DEMO, "D1_C4_B"},
    /*  266 */ {C_DEMO, "D1_C5_B"},
    /*  267 */ {C_DEMO, "D1_C6_B"},
    /*  268 */ {C_DEMO, "D1_C7_B"},
    /*  269 */ {C_DEMO, "D1_C8_B"},
    /*  270 */ {C_DEMO, "D1_C9A_B"},
    /*  271 */ {C_DEMO, "D1_C9B_B"},
    /*  272 */ {C_DEMO, "D1_C10A_B"},
    /*  273 */ {C_DEMO, "D1_C10B_B"},
    /*  274 */ {C_DEMO, "D1_C11A_B"},
    /*  275 */ {C_DEMO, "D1_C11B_B"},
    /*  276 */ {C_DEMO, "D1_C11C_B"},
    /*  277 */ {C_DEMO, "D1_C11D_B"},
    /*  278 */ {C_DEMO, "D1_C12_B"},
    /*  279 */ {C_DEMO, "D1_C13_B"},
    /*  280 */ {C_DEMO, "D1_C15_B"},
    /*  281 */ {C_DEMO, "D1_C16A_B"},
    /*  282 */ {C_DEMO, "D1_C16B_B"},
    /*  283 */ {C_DEMO, "D1_C17_B"},
    /*  284 */ {C_DEMO, "D1_C18_B"},
    /*  285 */ {C_DEMO, "D1_C20_B"},
    /*  286 */ {C_DEMO, "D1_C21_B"},
    /*  287 */ {C_DEMO, "D1_C22_B"},
    /*  288 */ {C_DEMO, "D1_C24_B"},
    /*  289 */ {C_DEMO, "D2_C0B_B"},
    /*  290 */ {C_DEMO, "D2_C3_B"},
    /*  291 */ {C_DEMO, "D2_C5_B"},
    /*  292 */ {C_DEMO, "D2_C6_B"},
    /*  293 */ {C_DEMO, "D2_C7_B"},
    /*  294 */ {C_DEMO, "D2_C8_B"},
    /*  295 */ {C_DEMO, "D2_C9_B"},
    /*  296 */ {C_DEMO, "D2_C10_B"},
    /*  297 */ {C_DEMO, "D2_C11_B"},
    /*  298 */ {C_DEMO, "D2_C12_B"},
    /*  299 */ {C_DEMO, "D3_C1_B"},
    /*  300 */ {C_DEMO, "D3_C2_B"},
    /*  301 */ {C_DEMO, "D3_C3_B"},
    /*  302 */ {C_DEMO, "D3_C4_B"},
    /*  303 */ {C_DEMO, "D3_C5_B"},
    /*  304 */ {C_DEMO, "D3_C8_B"},
    /*  305 */ {C_DEMO, "D3_C9_B"},
    /*  306 */ {C_DEMO, "D3_C10_B"},
    /*  307 */ {C_DEMO, "D3_C11_B"},
    /*  308 */ {C_DEMO, "D3_C12_B"},
    /*  309 */ {C_DEMO, "D4_C1_B"},
    /*  310 */ {C_DEMO, "D4_C2_B"},
    /*  311 */ {C_DEMO, "D4_C3_B"},
    /*  312 */ {C_DEMO, "D4_C4_B"},
    /*  313 */ {C_DEMO, "D4_C5_B"},
    /*  314 */ {C_DEMO, "D4_C6_B"},
    /*  315 */ {C_DEMO, "D4_C7_B"},
    /*  316 */ {C_DEMO, "D5_C1_B"},
    /*  317 */ {C_DEMO, "D5_C5_B"},
    /*  318 */ {C_DEMO, "D5_C6_B"},
    /*  319 */ {C_DEMO, "D5_C9_B"},
    /*  320 */ {C_DEMO, "D5_C10_B"},
    /*  321 */ {C_DEMO, "D5_C12_B"},
    /*  322 */ {C_DEMO, "D5_C13_B"},
    /*  323 */ {C_DEMO, "D5_C14_B"},
    /*  324 */ {C_DEMO, "D5_C16_B"},
    /*  325 */ {C_DEMO, "D5_C18_B"},
    /*  326 */ {C_DEMO, "E3_D5_C6_B"},
    /*  327 */ {C_GIRL, "GIRL STAND_E3"},
    /*  328 */ {C_DEMO, "D6_C1_B"},
    /*  329 */ {C_DEMO, "D6_C2_B"},
    /*  330 */ {C_DEMO, "D6_C3_B"},
    /*  331 */ {C_DEMO, "D6_C5_B"},
    /*  332 */ {C_DEMO, "D6_C6_B"},
    /*  333 */ {C_DEMO, "D6_C7_B"},
    /*  334 */ {C_DEMO, "D6_C8_B"},
    /*  335 */ {C_DEMO, "D6_C10_B"},
    /*  336 */ {C_DEMO, "D6_C11_B"},
    /*  337 */ {C_DEMO, "D67B_C3_B"},
    /*  338 */ {C_DEMO, "D67B_C4_B"},
    /*  339 */ {C_DEMO, "D67B_C5_B"},
    /*  340 */ {C_DEMO, "D67B_C7_B"},
    /*  341 */ {C_DEMO, "D67B_C10_B"},
    /*  342 */ {C_DEMO, "D67B_C11_B"},
    /*  343 */ {C_DEMO, "D67B_C12_B"},
    /*  344 */ {C_DEMO, "D67B_C13_B"},
    /*  345 */ {C_DEMO, "D67B_C14_B"},
    /*  346 */ {C_DEMO, "D8_C1_B"},
    /*  347 */ {C_DEMO, "D8_C3_B"},
    /*  348 */ {C_DEMO, "D8_C4_B"},
    /*  349 */ {C_DEMO, "D8_C5_B"},
    /*  350 */ {C_DEMO, "D8_C7_B"},
    /*  351 */ {C_DEMO, "D8_C9A_B"},
    /*  352 */ {C_DEMO, "D8_C9B_B"},
    /*  353 */ {C_DEMO, "D8_C10_B"},
    /*  354 */ {C_DEMO, "D8_C11_B"},
    /*  355 */ {C_DEMO, "D8_C16_B"},
    /*  356 */ {C_DEMO, "D8_C17_B"},
    /*  357 */ {C_DEMO, "D8_C20_B"},
    /*  358 */ {C_DEMO, "D8_C21_B"},
    /*  359 */ {C_DEMO, "D8_C22_B"},
    /*  360 */ {C_DEMO, "D8_C23_B"},
    /*  361 */ {C_DEMO, "D8_C24_B"},
    /*  362 */ {C_DEMO, "D8_C25_B"},
    /*  363 */ {C_DEMO, "D8_C26_B"},
    /*  364 */ {C_DEMO, "D8_C27_B"},
    /*  365 */ {C_DEMO, "D8_C29_B"},
    /*  366 */ {C_DEMO, "D8_C35A_B"},
    /*  367 */ {C_DEMO, "D8_C35B_B"},
    /*  368 */ {C_DEMO, "D9_C1_B"},
    /*  369 */ {C_DEMO, "D9_C2_B"},
    /*  370 */ {C_DEMO, "D9_C3_B"},
    /*  371 */ {C_DEMO, "D9_C4_B"},
    /*  372 */ {C_DEMO, "D9_C6_B"},
    /*  373 */ {C_DEMO, "D9_C8_B"},
    /*  374 */ {C_DEMO, "D9_C11_B"},
    /*  375 */ {C_DEMO, "D9_C13_B"},
    /*  376 */ {C_DEMO, "D9A_C2_B"},
    /*  377 */ {C_DEMO, "D9A_C3_B"},
    /*  378 */ {C_DEMO, "D9A_C5_B"},
    /*  379 */ {C_DEMO, "D9A_C9_B"},
    /*  380 */ {C_DEMO, "D9A_C10_B"},
    /*  381 */ {C_DEMO, "D9A_C11_B"},
    /*  382 */ {C_DEMO, "D9A_C12_B"},
    /*  383 */ {C_DEMO, "D9A_C13A_B"},
    /*  384 */ {C_DEMO, "D9A_C13B_B"},
    /*  385 */ {C_DEMO, "D9A_C14_B"},
    /*  386 */ {C_DEMO, "D9A_C15_B"},
    /*  387 */ {C_DEMO, "D9A_C16_B"},
    /*  388 */ {C_DEMO, "D9A_C17_B"},
    /*  389 */ {C_DEMO, "D9A_C18_B"},
    /*  390 */ {C_DEMO, "D9A_C19_B"},
    /*  391 */ {C_DEMO, "D9A_C21_B"},
    /*  392 */ {C_DEMO, "D9A_C22_B"},
    /*  393 */ {C_DEMO, "D9A_C23_B"},
    /*  394 */ {C_DEMO, "D9A_C25_B"},
    /*  395 */ {C_DEMO, "D9A_C26_B"},
    /*  396 */ {C_DEMO, "D9A_C27_B"},
    /*  397 */ {C_DEMO, "D9A_C29_B"},
    /*  398 */ {C_DEMO, "D9A_C30A_B"},
    /*  399 */ {C_DEMO, "D9A_C30B_B"},
    /*  400 */ {C_DEMO, "D10A_C1_B"},
    /*  401 */ {C_DEMO, "D10B_C1_B"},
    /*  402 */ {C_DEMO, "D10C_C1_B"},
    /*  403 */ {C_DEMO, "D11_C1_B"},
    /*  404 */ {C_DEMO, "D12_C1_B"},
    /*  405 */ {C_DEMO, "D12_C2_B"},
    /*  406 */ {C_DEMO, "D12_C4A_B"},
    /*  407 */ {C_DEMO, "D12_C4B_B"},
    /*  408 */ {C_DEMO, "D12_C4C_B"},
    /*  409 */ {C_DEMO, "D12_C4D_B"},
    /*  410 */ {C_DEMO, "D12_C5_B"},
    /*  411 */ {C_DEMO, "D12_C6_B"},
    /*  412 */ {C_DEMO, "D12_C7_B"},
    /*  413 */ {C_DEMO, "D12_C8_B"},
    /*  414 */ {C_DEMO, "D12_C9_B"},
    /*  415 */ {C_DEMO, "D12_C10_B"},
    /*  416 */ {C_DEMO, "D12_C11_B"},
    /*  417 */ {C_DEMO, "D12_C12_B"},
    /*  418 */ {C_DEMO, "D12_C14_B"},
    /*  419 */ {C_DEMO, "D12_C15_B"},
    /*  420 */ {C_DEMO, "D12X_C1_B"},
    /*  421 */ {C_DEMO, "D12X_C2_B"},
    /*  422 */ {C_DEMO, "D12X_C4_B"},
    /*  423 */ {C_DEMO, "D12X_C6_B"},
    /*  424 */ {C_DEMO, "D12X_C7_B"},
    /*  425 */ {C_DEMO, "D12X_C8_B"},
    /*  426 */ {C_DEMO, "D12X_C10_B"},
    /*  427 */ {C_DEMO, "D12X_C11_B"},
    /*  428 */ {C_DEMO, "D12X_C12_B"},
    /*  429 */ {C_DEMO, "D12X_C13_B"},
    /*  430 */ {C_DEMO, "D12X_C14_B"},
    /*  431 */ {C_DEMO, "D12X_C15_B"},
    /*  432 */ {C_DEMO, "D12X_C17_B"},
    /*  433 */ {C_DEMO, "D12X_C18_B"},
    /*  434 */ {C_DEMO, "D13_C1_B"},
    /*  435 */ {C_DEMO, "D13_C2_B"},
    /*  436 */ {C_DEMO, "D13_C3_B"},
    /*  437 */ {C_DEMO, "D13_C4_B"},
    /*  438 */ {C_DEMO, "D13_C5_B"},
    /*  439 */ {C_DEMO, "D13_C6_B"},
    /*  440 */ {C_DEMO, "D13_C7_B"},
    /*  441 */ {C_DEMO, "D13_C8_B"},
    /*  442 */ {C_DEMO, "D13_C9_B"},
    /*  443 */ {C_DEMO, "D13_C10_B"},
    /*  444 */ {C_DEMO, "D14_C13_B"},
    /*  445 */ {C_DEMO, "D14_C16_B"},
    /*  446 */ {C_DEMO, "D14_C17_B"},
    /*  447 */ {C_DEMO, "D14_C18_B"},
    /*  448 */ {C_DEMO, "D14_C19_B"},
    /*  449 */ {C_DEMO, "D14_C25_B"},
    /*  450 */ {C_DEMO, "D14_C25B_B"},
    /*  451 */ {C_DEMO, "D14_C26_B"},
    /*  452 */ {C_DEMO, "D14_C27_B"},
    /*  453 */ {C_DEMO, "D14_C28_B"},
    /*  454 */ {C_DEMO, "D14_C29_B"},
    /*  455 */ {C_DEMO, "D14_C30_B"},
    /*  456 */ {C_DEMO, "D14_C31_B"},
    /*  457 */ {C_DEMO, "D14_C32_B"},
    /*  458 */ {C_DEMO, "D14_C33_B"},
    /*  459 */ {C_DEMO, "D15_C4_B"},
    /*  460 */ {C_DEMO, "D15_C5_B"},
    /*  461 */ {C_DEMO, "D15_C6_B"},
    /*  462 */ {C_DEMO, "D15_C7_B"},
    /*  463 */ {C_DEMO, "D15_C8_B"},
    /*  464 */ {C_DEMO, "D15_C9_B"},
    /*  465 */ {C_DEMO, "D15_C10_B"},
    /*  466 */ {C_DEMO, "D15_C11A_B"},
    /*  467 */ {C_DEMO, "D15_C11_B"},
    /*  468 */ {C_DEMO, "D15_C12_B"},
    /*  469 */ {C_DEMO, "D15_C13_B"},
    /*  470 */ {C_DEMO, "D15_C14_B"},
    /*  471 */ {C_DEMO, "D15_C15_B"},
    /*  472 */ {C_DEMO, "D15_C16_B"},
    /*  473 */ {C_DEMO, "ST07A_CHAN1"},
    /*  474 */ {C_DEMO, "ST07A_CHAN2"},
    /*  475 */ {C_BOY, "BOY_BLENDTEST1"},
    /*  476 */ {C_BOY, "BOY PICKUP_UP50"},
    /*  477 */ {C_BOY, "BOY PICKUP_RUNFALL"},
    /*  478 */ {C_BOY, "BOY PICKUP_JUMPSTART2"},
    /*  479 */ {C_BOY, "BOY PICKUP_JUMP_FALL"},
    /*  480 */ {C_BOY, "BOY PICKUP_JUMPLAND"},
    /*  481 */ {C_BOY, "BOY PICKUP_JUMPLAND_S"},
    /*  482 */ {C_BOY, "BOY PICKUP_JUMP2START"},
    /*  483 */ {C_BOY, "BOY PICKUP_JUMP2LOOP"},
    /*  484 */ {C_BOY, "BOY PICKUP_JUMP2LAND"},
    /*  485 */ {C_BOY, "BOY PICKUP_F_DMG"},
    /*  486 */ {C_BOY, "BOY PICKUP_F_DMG_END"},
    /*  487 */ {C_BOY, "BOY WALK_CALL"},
    /*  488 */ {C_BOY, "BOY WALK_CALL2"},
    /*  489 */ {C_BOY, "BOY RUN_CALL"},
    /*  490 */ {C_BOY, "BOY RUN_CALL2"},
    /*  491 */ {C_BOY, "BOY RUN_CALL2"},
    /*  492 */ {C_BOY, "BOY RUN_ATTACK1"},
    /*  493 */ {C_BOY, "BOY BATTLE10_STOP"},
    /*  494 */ {C_BOY, "BOY BATTLE10_RUNSTART"},
    /*  495 */ {C_BOY, "BOY BATTLE10_JUMPRUN1"},
    /*  496 */ {C_BOY, "BOY BATTLE10_JUMPRUN2"},
    /*  497 */ {C_BOY, "BOY BATTLE10_JUMPRUN_S"},
    /*  498 */ {C_BOY, "BOY BATTLE10_LOOP_CALL"},
    /*  499 */ {C_BOY, "BOY BATTLE10_LOOP_CALL2"},
    /*  500 */ {C_BOY, "BOY BATTLE10_WALK_CALL"},
    /*  501 */ {C_BOY, "BOY BATTLE10_WALK_CALL2"},
    /*  502 */ {C_BOY, "BOY BATTLE10_RUN_CALL"},
    /*  503 */ {C_BOY, "BOY BATTLE10_RUN_CALL2"},
    /*  504 */ {C_BOY, "BOY BATTLE10_RUN_CALL2"},
    /*  505 */ {C_BOY, "BOY RUN_TAKE_SWORD"},
    /*  506 */ {C_BOY, "BOY STONE1_STAND"},
    /*  507 */ {C_BOY, "BOY STONE1_STRUGGLE"},
    /*  508 */ {C_BOY, "BOY STONE1_ATTACK1"},
    /*  509 */ {C_BOY, "BOY STONE2_STAND"},
    /*  510 */ {C_BOY, "BOY STONE2_STRUGGLE"},
    /*  511 */ {C_BOY, "BOY STONE2_ATTACK1"},
    /*  512 */ {C_BOY, "BOY STONE3_STAND"},
    /*  513 */ {C_BOY, "BOY STONE3_STRUGGLE"},
    /*  514 */ {C_BOY, "BOY STONE3_ATTACK1"},
    /*  515 */ {C_BOY, "BOY 13B_CAPSULE_LOOP"},
    /*  516 */ {C_GIRL, "GIRL STAND"},
    /*  517 */ {C_GIRL, "GIRL STAND2"},
    /*  518 */ {C_GIRL, "GIRL STAND3"},
    /*  519 */ {C_GIRL, "GIRL STAND5"},
    /*  520 */ {C_GIRL, "GIRL STAND6"},
    /*  521 */ {C_GIRL, "GIRL STAND7"},
    /*  522 */ {C_GIRL, "GIRL STAND8"},
    /*  523 */ {C_GIRL, "GIRL STAND9"},
    /*  524 */ {C_GIRL, "GIRL STAND10"},
    /*  525 */ {C_GIRL, "GIRL STAND_SCARED"},
    /*  526 */ {C_GIRL, "GIRL TURN180(R)"},
    /*  527 */ {C_GIRL, "GIRL TURN180(L)"},
    /*  528 */ {C_GIRL, "GIRL STAND"},
    /*  529 */ {C_GIRL, "GIRL RUNSTART"},
    /*  530 */ {C_GIRL, "GIRL RUNLOOP"},
    /*  531 */ {C_GIRL, "GIRL RUNLOOP2"},
    /*  532 */ {C_GIRL, "GIRL RUNEND"},
    /*  533 */ {C_GIRL, "GIRL RUNEND(L)"},
    /*  534 */ {C_GIRL, "GIRL RUN（YORO)"},
    /*  535 */ {C_GIRL, "GIRL WALKSTART"},
    /*  536 */ {C_GIRL, "GIRL WALKLOOP"},
    /*  537 */ {C_GIRL, "GIRL WALKLOOP2"},
    /*  538 */ {C_GIRL, "GIRL WALKLOOP3"},
    /*  539 */ {C_GIRL, "GIRL WALKEND"},
    /*  540 */ {C_GIRL, "GIRL WALKEND(L)"},
    /*  541 */ {C_GIRL, "GIRL WALKSTART FROM TURNR"},
    /*  542 */ {C_GIRL, "GIRL WALKSTART FROM TURNL"},
    /*  543 */ {C_GIRL, "GIRL PAIRREADY WALK "},
    /*  544 */ {C_GIRL, "GIRL RUNAWAY_LOOP"},
    /*  545 */ {C_GIRL, "GIRL HIDERUN_LOOP"},
    /*  546 */ {C_GIRL, "GIRL RUNAWAY_END"},
    /*  547 */ {C_GIRL, "GIRL RUNAWAY2_LOOP"},
    /*  548 */ {C_GIRL, "GIRL STOP"},
    /*  549 */ {C_GIRL, "GIRL HESITATE"},
    /*  550 */ {C_GIRL, "GIRL 360_SEARCH"},
    /*  551 */ {C_GIRL, "GIRL SITSTART"},
    /*  552 */ {C_GIRL, "GIRL SITSTART2"},
    /*  553 */ {C_GIRL, "GIRL SITLOOP"},
    /*  554 */ {C_GIRL, "GIRL SITEND1"},
    /*  555 */ {C_GIRL, "GIRL SITEND2"},
    /*  556 */ {C_GIRL, "GIRL SIT2"},
    /*  557 */ {C_GIRL, "GIRL SIT2LOOP"},
    /*  558 */ {C_GIRL, "GIRL SIT2END"},
    /*  559 */ {C_GIRL, "GIRL SIT3LOOP"},
    /*  560 */ {C_GIRL, "GIRL SIT3END"},
    /*  561 */ {C_GIRL, "GIRL DITCHJUMP_READY"},
    /*  562 */ {C_GIRL, "GIRL DITCHJUMP_START"},
    /*  563 */ {C_GIRL, "GIRL DITCHJUMP_FALL"},
    /*  564 */ {C_GIRL, "GIRL ESCAPEJUMP_START"},
    /*  565 */ {C_GIRL, "GIRL DITCHJUMP300"},
    /*  566 */ {C_GIRL, "GIRL UP50"},
    /*  567 */ {C_GIRL, "GIRL DOWN50"},
    /*  568 */ {C_GIRL, "GIRL UP100"},
    /*  569 */ {C_GIRL, "GIRL UP200"},
    /*  570 */ {C_GIRL, "GIRL DOWN100_1"},
    /*  571 */ {C_GIRL, "GIRL RUN_FALL"},
    /*  572 */ {C_GIRL, "GIRL FALL"},
    /*  573 */ {C_GIRL, "GIRL FALLLOOP"},
    /*  574 */ {C_GIRL, "GIRL LAND_STAND"},
    /*  575 */ {C_GIRL, "GIRL LAND1"},
    /*  576 */ {C_GIRL, "GIRL LAND2"},
    /*  577 */ {C_GIRL, "GIRL LAND3_DEATH"},
    /*  578 */ {C_GIRL, "GIRL BACK"},
    /*  579 */ {C_GIRL, "GIRL SEKIZO_OPEN"},
    /*  580 */ {C_GIRL, "GIRL HAND_WALKSTART"},
    /*  581 */ {C_GIRL, "GIRL HAND_WALKLOOP"},
    /*  582 */ {C_GIRL, "GIRL HAND_WALKLOOP2"},
    /*  583 */ {C_GIRL, "GIRL HAND_WALKEND"},
    /*  584 */ {C_GIRL, "GIRL HAND_WALKLOOP_STAIR"},
    /*  585 */ {C_GIRL, "GIRL HAND_RUNSTART"},
    /*  586 */ {C_GIRL, "GIRL HAND_RUNLOOP"},
    /*  587 */ {C_GIRL, "GIRL HAND_RUNLOOP2"},
    /*  588 */ {C_GIRL, "GIRL HAND_RUNEND"},
    /*  589 */ {C_GIRL, "GIRL HAND_RUN_TO_WALK"},
    /*  590 */ {C_GIRL, "GIRL HAND_RUN（YORO)"},
    /*  591 */ {C_GIRL, "GIRL HAND_WALKSTART(HATE)"},
    /*  592 */ {C_GIRL, "GIRL HAND_WALKLOOP(HATE)"},
    /*  593 */ {C_GIRL, "GIRL HAND_WALK_END(HATE)"},
    /*  594 */ {C_GIRL, "GIRL STAND(HETARI)"},
    /*  595 */ {C_GIRL, "GIRL HAND_RUNLOOP(HETARI)"},
    /*  596 */ {C_GIRL, "GIRL SIT(HETARI)"},
    /*  597 */ {C_GIRL, "GIRL SITLOOP(HETARI)"},
    /*  598 */ {C_GIRL, "GIRL SITEND(HETARI)"},
    /*  599 */ {C_GIRL, "GIRL HAND_DOWN200"},
    /*  600 */ {C_GIRL, "GIRL HAND_BHANGSTART"},
    /*  601 */ {C_GIRL, "GIRL HAND_BHANGLOOP"},
    /*  602 */ {C_GIRL, "GIRL HAND_BHANGEND"},
    /*  603 */ {C_GIRL, "GIRL HAND_PUSHFALL"},
    /*  604 */ {C_GIRL, "GIRL HANGLOOP"},
    /*  605 */ {C_GIRL, "GIRL HAND_HANGLOOP"},
    /*  606 */ {C_GIRL, "GIRL HANGLOOP"},
    /*  607 */ {C_GIRL, "GIRL HAND_HANGUP300"},
    /*  608 */ {C_GIRL, "GIRL BHANGUP"},
    /*  609 */ {C_GIRL, "GIRL HAND_HANGUP100"},
    /*  610 */ {C_GIRL, "GIRL HAND_HANGUP1"},
    /*  611 */ {C_GIRL, "GIRL HAND_HANGUP2"},
    /*  612 */ {C_GIRL, "GIRL HAND_HANGUP1(QUICK)"},
    /*  613 */ {C_GIRL, "GIRL HAND_HANGUP2(QUICK)"},
    /*  614 */ {C_GIRL, "GIRL HAND_HANGUP200"},
    /*  615 */ {C_GIRL, "GIRL JUMPREADY"},
    /*  616 */ {C_GIRL, "GIRL JUMPSTART"},
    /*  617 */ {C_GIRL, "GIRL JUMPSTART"},
    /*  618 */ {C_GIRL, "GIRL LAD_HOLD"},
    /*  619 */ {C_GIRL, "GIRL LAD_HOLDLOOP"},
    /*  620 */ {C_GIRL, "GIRL LAD_HOLDEND"},
    /*  621 */ {C_GIRL, "GIRL LAD_DHOLD"},
    /*  622 */ {C_GIRL, "GIRL LAD_UHOLD"},
    /*  623 */ {C_GIRL, "GIRL LAD_LOOP"},
    /*  624 */ {C_GIRL, "GIRL LAD_UP"},
    /*  625 */ {C_GIRL, "GIRL LAD_DOWN"},
    /*  626 */ {C_GIRL, "GIRL LAD_UPEND"},
    /*  627 */ {C_GIRL, "GIRL LAD_DOWNEND"},
    /*  628 */ {C_GIRL, "GIRL WALLBACK_START"},
    /*  629 */ {C_GIRL, "GIRL WALLBACK_LOOP"},
    /*  630 */ {C_GIRL, "GIRL WALLBACK_END"},
    /*  631 */ {C_GIRL, "GIRL WALLBACK_TURN"},
    /*  632 */ {C_GIRL, "GIRL CARRIED_START"},
    /*  633 */ {C_GIRL, "GIRL CARRIED_LOOP"},
    /*  634 */ {C_GIRL, "GIRL CARRIED_FALL"},
    /*  635 */ {C_GIRL, "GIRL CARRIED_END"},
    /*  636 */ {C_GIRL, "GIRL HUGGED_START"},
    /*  637 */ {C_GIRL, "GIRL HUGGED_TO_CARRIED"},
    /*  638 */ {C_GIRL, "GIRL HUGGED_START_R"},
    /*  639 */ {C_GIRL, "GIRL HUGGED_TO_CARRIED_R"},
    /*  640 */ {C_GIRL, "GIRL SINK_A"},
    /*  641 */ {C_GIRL, "GIRL SINK_B"},
    /*  642 */ {C_GIRL, "GIRL SINK_C"},
    /*  643 */ {C_GIRL, "GIRL SINK_D"},
    /*  644 */ {C_GIRL, "GIRL SINK_E"},
    /*  645 */ {C_GIRL, "GIRL SIT3"},
    /*  646 */ {C_GIRL, "GIRL SIT3LOOP"},
    /*  647 */ {C_GIRL, "GIRL SIT3END"},
    /*  648 */ {C_GIRL, "GIRL DROWNED_LOOP"},
    /*  649 */ {C_GIRL, "GIRL SWIM LOOP"},
    /*  650 */ {C_GIRL, "GIRL SLEEP"},
    /*  651 */ {C_GIRL, "GIRL SLEEP_LOOP"},
    /*  652 */ {C_GIRL, "GIRL SLEEP_END"},
    /*  653 */ {C_GIRL, "GIRL WALLTOUCH"},
    /*  654 */ {C_GIRL, "GIRL WALLTOUCH_LOOP"},
    /*  655 */ {C_GIRL, "GIRL WALLTOUCH_END"},
    /*  656 */ {C_GIRL, "GIRL WALL_WALKLOOP"},
    /*  657 */ {C_GIRL, "GIRL LOOKDOWN"},
    /*  658 */ {C_GIRL, "GIRL LITTLE_KICK"},
    /*  659 */ {C_GIRL, "GIRL WONDER_START"},
    /*  660 */ {C_GIRL, "GIRL WONDER_LOOP"},
    /*  661 */ {C_GIRL, "GIRL WONDER_END"},
    /*  662 */ {C_GIRL, "GIRL SURPRISED1"},
    /*  663 */ {C_GIRL, "GIRL SURPRISED2"},
    /*  664 */ {C_GIRL, "GIRL SOFA_START"},
    /*  665 */ {C_GIRL, "GIRL SOFA_LOOP"},
    /*  666 */ {C_GIRL, "GIRL SOFA_END"},
    /*  667 */ {C_GIRL, "GIRL SOFA_SLEEP"},
    /*  668 */ {C_GIRL, "GIRL SOFA_SLEEP_LOOP"},
    /*  669 */ {C_GIRL, "GIRL SOFA_SLEEP_END"},
    /*  670 */ {C_GIRL, "GIRL YARARE"},
    /*  671 */ {C_GIRL, "GIRL YORO_F"},
    /*  672 */ {C_GIRL, "GIRL YORO_B"},
    /*  673 */ {C_GIRL, "GIRL YORO_L"},
    /*  674 */ {C_GIRL, "GIRL YORO_R"},
    /*  675 */ {C_GIRL, "GIRL YORO_BOX"},
    /*  676 */ {C_GIRL, "GIRL SINK_RESCUE"},
    /*  677 */ {C_GIRL, "GIRL BHANGUP_RESCUE"},
    /*  678 */ {C_GIRL, "GIRL YORO_F(HETARI)"},
    /*  679 */ {C_GIRL, "GIRL YORO_B(HETARI)"},
    /*  680 */ {C_GIRL, "GIRL YORO_L(HETARI)"},
    /*  681 */ {C_GIRL, "GIRL YORO_R(HETARI)"},
    /*  682 */ {C_GIRL, "GIRL TURN180(R)HETARI"},
    /*  683 */ {C_GIRL, "GIRL TURN180(L)HETARI"},
    /*  684 */ {C_GIRL, "GIRL WALKSTART(HETARI)"},
    /*  685 */ {C_GIRL, "GIRL WALKLOOP(HETARI)"},
    /*  686 */ {C_GIRL, "GIRL WALKEND(HETARI)"},
    /*  687 */ {C_GIRL, "GIRL WALKEND(L)HETARI"},
    /*  688 */ {C_GIRL, "GIRL WALKSTART FROM TURNR(HETARI)"},
    /*  689 */ {C_GIRL, "GIRL WALKSTART FROM TURNL(HETARI)"},
    /*  690 */ {C_GIRL, "GIRL HAND_WALKSTART(HETARI)"},
    /*  691 */ {C_GIRL, "GIRL HAND_WALKLOOP(HETARI)"},
    /*  692 */ {C_GIRL, "GIRL HAND_WALKEND(HETARI)"},
    /*  693 */ {C_GIRL, "GIRL HAND_RUNSTART(HETARI)"},
    /*  694 */ {C_GIRL, "GIRL HAND_RUNEND(HETARI)"},
    /*  695 */ {C_GIRL, "GIRL HAND_RUN_TO_WALK(HETARI)"},
    /*  696 */ {C_GIRL, "GIRL 13C_STAND"},
    /*  697 */ {C_DEMO, "D3_C7_G"},
    /*  698 */ {C_DEMO, "D3_C9_G"},
    /*  699 */ {C_DEMO, "D4_C2_G"},
    /*  700 */ {C_DEMO, "D4_C3_G"},
    /*  701 */ {C_DEMO, "D4_C4_G"},
    /*  702 */ {C_DEMO, "D5_C3_G"},
    /*  703 */ {C_DEMO, "D5_C4_G"},
    /*  704 */ {C_DEMO, "D5_C7_G"},
    /*  705 */ {C_DEMO, "D5_C8_G"},
    /*  706 */ {C_DEMO, "D5_C9_G"},
    /*  707 */ {C_DEMO, "D5_C10_G"},
    /*  708 */ {C_DEMO, "D5_C12_G"},
    /*  709 */ {C_DEMO, "D5_C13_G"},
    /*  710 */ {C_DEMO, "D5_C14_G"},
    /*  711 */ {C_DEMO, "D5_C15_G"},
    /*  712 */ {C_DEMO, "D5_C17_G"},
    /*  713 */ {C_DEMO, "D6_C1_G"},
    /*  714 */ {C_DEMO, "D6_C2_G"},
    /*  715 */ {C_DEMO, "D6_C3_G"},
    /*  716 */ {C_DEMO, "D6_C5_G"},
    /*  717 */ {C_DEMO, "D6_C6_G"},
    /*  718 */ {C_DEMO, "D6_C7_G"},
    /*  719 */ {C_DEMO, "D6_C9_G"},
    /*  720 */ {C_DEMO, "D6_C10A_G"},
    /*  721 */ {C_DEMO, "D67B_C3_G"},
    /*  722 */ {C_DEMO, "D67B_C5_G"},
    /*  723 */ {C_DEMO, "D67B_C9_G"},
    /*  724 */ {C_DEMO, "D67B_C11_G"},
    /*  725 */ {C_DEMO, "D67B_C12_G"},
    /*  726 */ {C_DEMO, "D67B_C13_G"},
    /*  727 */ {C_DEMO, "D67B_C14_G"},
    /*  728 */ {C_DEMO, "D8_C1_G"},
    /*  729 */ {C_DEMO, "D8_C3_G"},
    /*  730 */ {C_DEMO, "D8_C4_G"},
    /*  731 */ {C_DEMO, "D8_C5_G"},
    /*  732 */ {C_DEMO, "D8_C7_G"},
    /*  733 */ {C_DEMO, "D8_C9A_G"},
    /*  734 */ {C_DEMO, "D8_C9B_G"},
    /*  735 */ {C_DEMO, "D8_C10_G"},
    /*  736 */ {C_DEMO, "D8_C11A_G"},
    /*  737 */ {C_DEMO, "D8_C11_G"},
    /*  738 */ {C_DEMO, "D8_C12_G"},
    /*  739 */ {C_DEMO, "D8_C14_G"},
    /*  740 */ {C_DEMO, "D8_C16_G"},
    /*  741 */ {C_DEMO, "D8_C17_G"},
    /*  742 */ {C_DEMO, "D8_C20_G"},
    /*  743 */ {C_DEMO, "D8_C21_G"},
    /*  744 */ {C_DEMO, "D8_C22_G"},
    /*  745 */ {C_DEMO, "D8_C27_G"},
    /*  746 */ {C_DEMO, "D8_C28_G"},
    /*  747 */ {C_DEMO, "D8_C32_G"},
    /*  748 */ {C_DEMO, "D8_C33_G"},
    /*  749 */ {C_DEMO, "D8_C34_G"},
    /*  750 */ {C_DEMO, "D8_C35A_G"},
    /*  751 */ {C_DEMO, "D8_C35B_G"},
    /*  752 */ {C_DEMO, "D9_C1_G"},
    /*  753 */ {C_DEMO, "D9_C2_G"},
    /*  754 */ {C_DEMO, "D9_C3_G"},
    /*  755 */ {C_DEMO, "D9_C5_G"},
    /*  756 */ {C_DEMO, "D9_C6_G"},
    /*  757 */ {C_DEMO, "D9_C7_G"},
    /*  758 */ {C_DEMO, "D9_C8_G"},
    /*  759 */ {C_DEMO, "D9_C11_G"},
    /*  760 */ {C_DEMO, "D9_C13_G"},
    /*  761 */ {C_DEMO, "D9A_C2_G"},
    /*  762 */ {C_DEMO, "D9A_C4_G"},
    /*  763 */ {C_DEMO, "D9A_C6_G"},
    /*  764 */ {C_DEMO, "D9A_C7_G"},
    /*  765 */ {C_DEMO, "D9A_C8_G"},
    /*  766 */ {C_DEMO, "D9A_C10_G"},
    /*  767 */ {C_DEMO, "D9A_C13_G"},
    /*  768 */ {C_DEMO, "D9A_C13A_G"},
    /*  769 */ {C_DEMO, "D9A_C13B_G"},
    /*  770 */ {C_DEMO, "D9A_C14_G"},
    /*  771 */ {C_DEMO, "D9A_C15_G"},
    /*  772 */ {C_DEMO, "D9A_C16_G"},
    /*  773 */ {C_DEMO, "D9A_C17_G"},
    /*  774 */ {C_DEMO, "D9A_C18_G"},
    /*  775 */ {C_DEMO, "D9A_C19_G"},
    /*  776 */ {C_DEMO, "D9A_C20_G"},
    /*  777 */ {C_DEMO, "D9A_C21_G"},
    /*  778 */ {C_DEMO, "D9A_C22_G"},
    /*  779 */ {C_DEMO, "D9A_C23_G"},
    /*  780 */ {C_DEMO, "D9A_C24_G"},
    /*  781 */ {C_DEMO, "D9A_C25_G"},
    /*  782 */ {C_DEMO, "D9A_C26_G"},
    /*  783 */ {C_DEMO, "D9A_C28_G"},
    /*  784 */ {C_DEMO, "D10A_C1_G"},
    /*  785 */ {C_DEMO, "D10B_C1_G"},
    /*  786 */ {C_DEMO, "D10C_C1_G"},
    /*  787 */ {C_DEMO, "D10C_C2_G"},
    /*  788 */ {C_DEMO, "D14_C3_G"},
    /*  789 */ {C_DEMO, "D14_C4_G"},
    /*  790 */ {C_DEMO, "D14_C6_G"},
    /*  791 */ {C_DEMO, "D14_C7_G"},
    /*  792 */ {C_DEMO, "D14_C8_G"},
    /*  793 */ {C_DEMO, "D14_C9_G"},
    /*  794 */ {C_DEMO, "D14_C10_G"},
    /*  795 */ {C_DEMO, "D14_C11_G"},
    /*  796 */ {C_DEMO, "D14_C12_G"},
    /*  797 */ {C_DEMO, "D14_C15_G"},
    /*  798 */ {C_DEMO, "D14_C16_G"},
    /*  799 */ {C_DEMO, "D14_C17_G"},
    /*  800 */ {C_DEMO, "D14_C18_G"},
    /*  801 */ {C_DEMO, "D14_C19_G"},
    /*  802 */ {C_DEMO, "D14_C25_G"},
    /*  803 */ {C_DEMO, "D14_C25B_G"},
    /*  804 */ {C_DEMO, "D14_C26_G"},
    /*  805 */ {C_DEMO, "D14_C27_G"},
    /*  806 */ {C_DEMO, "D14_C28_G"},
    /*  807 */ {C_DEMO, "D14_C29_G"},
    /*  808 */ {C_DEMO, "D14_C30_G"},
    /*  809 */ {C_DEMO, "D14_C31_G"},
    /*  810 */ {C_DEMO, "D15_C6_G"},
    /*  811 */ {C_DEMO, "D15_C13_G"},
    /*  812 */ {C_DEMO, "D15_C14_G"},
    /*  813 */ {C_DEMO, "D15_C15_G"},
    /*  814 */ {C_DEMO, "D15_C16_G"},
    /*  815 */ {C_ENEMY, "EN1 STAND"},
    /*  816 */ {C_ENEMY, "EN1 FLYSTART"},
    /*  817 */ {C_ENEMY, "EN1 FLY"},
    /*  818 */ {C_ENEMY, "EN1 FLYSTART"},
    /*  819 */ {C_ENEMY, "EN1 FLY"},
    /*  820 */ {C_ENEMY, "EN1 STAND2"},
    /*  821 */ {C_ENEMY, "EN1 STAND3"},
    /*  822 */ {C_ENEMY, "EN1 WALKLOOP1"},
    /*  823 */ {C_ENEMY, "EN1 WALKLOOP2"},
    /*  824 */ {C_ENEMY, "EN1 RUNLOOP1"},
    /*  825 */ {C_ENEMY, "EN1 RUNLOOP2"},
    /*  826 */ {C_ENEMY, "EN1 RUNLOOP3"},
    /*  827 */ {C_ENEMY, "EN1 RUNLOOP4"},
    /*  828 */ {C_ENEMY, "EN1 RUNEND"},
    /*  829 */ {C_ENEMY, "EN1 WAIT1"},
    /*  830 */ {C_ENEMY, "EN1 WAIT2"},
    /*  831 */ {C_ENEMY, "EN1 WAIT3"},
    /*  832 */ {C_ENEMY, "EN1 WAIT4"},
    /*  833 */ {C_ENEMY, "EN1 HURRY_TURN(R)"},
    /*  834 */ {C_ENEMY, "EN1 HURRY_TURN(L)"},
    /*  835 */ {C_ENEMY, "EN1 TURN180(R)"},
    /*  836 */ {C_ENEMY, "EN1 TURN180(L)"},
    /*  837 */ {C_ENEMY, "EN1 UP50"},
    /*  838 */ {C_ENEMY, "EN1 UP100"},
    /*  839 */ {C_ENEMY, "EN1 UP200"},
    /*  840 */ {C_ENEMY, "EN1 DOWN50"},
    /*  841 */ {C_ENEMY, "EN1 DOWN100"},
    /*  842 */ {C_ENEMY, "EN1 DOWN200"},
    /*  843 */ {C_ENEMY, "EN1 HANG"},
    /*  844 */ {C_ENEMY, "EN1 HANGLOOP"},
    /*  845 */ {C_ENEMY, "EN1 HANGDAMAGE"},
    /*  846 */ {C_ENEMY, "EN1 HANGUP"},
    /*  847 */ {C_ENEMY, "EN1 FALL"},
    /*  848 */ {C_ENEMY, "EN1 RUN_FALL"},
    /*  849 */ {C_ENEMY, "EN1 FALL_DAMAGE"},
    /*  850 */ {C_ENEMY, "EN1 FALL_LOOP(S)"},
    /*  851 */ {C_ENEMY, "EN1 FALL_DEATH"},
    /*  852 */ {C_ENEMY, "EN1 LAND_DAMAGE"},
    /*  853 */ {C_ENEMY, "EN1 JUMPSTART"},
    /*  854 */ {C_ENEMY, "EN1 JUMPLOOP"},
    /*  855 */ {C_ENEMY, "EN1 JUMPLOOP2"},
    /*  856 */ {C_ENEMY, "EN1 JUMPLAND"},
    /*  857 */ {C_ENEMY, "EN1 JUMPLAND_S"},
    /*  858 */ {C_ENEMY, "EN1 LAD_DHOLD"},
    /*  859 */ {C_ENEMY, "EN1 LAD_UHOLD"},
    /*  860 */ {C_ENEMY, "EN1 LAD_LOOP"},
    /*  861 */ {C_ENEMY, "EN1 LAD_UP"},
    /*  862 */ {C_ENEMY, "EN1 LAD_UP2"},
    /*  863 */ {C_ENEMY, "EN1 LAD_DOWN"},
    /*  864 */ {C_ENEMY, "EN1 LAD_DOWN2"},
    /*  865 */ {C_ENEMY, "EN1 LAD_UPEND(LONG)"},
    /*  866 */ {C_ENEMY, "EN1 LAD_UPEND(SHORT)"},
    /*  867 */ {C_ENEMY, "EN1 LAD_DOWNEND(LONG)"},
    /*  868 */ {C_ENEMY, "EN1 LAD_DOWNEND(SHORT)"},
    /*  869 */ {C_ENEMY, "EN1 LAD_DHOLD(G)"},
    /*  870 */ {C_ENEMY, "EN1 LAD_UHOLD(G)"},
    /*  871 */ {C_ENEMY, "EN1 LAD_LOOP(G)"},
    /*  872 */ {C_ENEMY, "EN1 LAD_UP(G)"},
    /*  873 */ {C_ENEMY, "EN1 LAD_UP2(G)"},
    /*  874 */ {C_ENEMY, "EN1 LAD_DOWN(G)"},
    /*  875 */ {C_ENEMY, "EN1 LAD_DOWN2(G)"},
    /*  876 */ {C_ENEMY, "EN1 LAD_UPEND(LONG)(G)"},
    /*  877 */ {C_ENEMY, "EN1 LAD_UPEND(SHORT)(G)"},
    /*  878 */ {C_ENEMY, "EN1 LAD_DOWNEND(LONG)(G)"},
    /*  879 */ {C_ENEMY, "EN1 LAD_DOWNEND(SHORT)(G)"},
    /*  880 */ {C_ENEMY, "EN1 HITDAMAGE1(F)"},
    /*  881 */ {C_ENEMY, "EN1 HITDAMAGE2(F)"},
    /*  882 */ {C_ENEMY, "EN1 HITDAMAGE1(B)"},
    /*  883 */ {C_ENEMY, "EN1 HITDAMAGE2(B)"},
    /*  884 */ {C_ENEMY, "EN1 HITDAMAGE1(R)"},
    /*  885 */ {C_ENEMY, "EN1 HITDAMAGE2(R)"},
    /*  886 */ {C_ENEMY, "EN1 HITDAMAGE1(L)"},
    /*  887 */ {C_ENEMY, "EN1 HITDAMAGE2(L)"},
    /*  888 */ {C_ENEMY, "EN1 DOWN_F(DEATH)"},
    /*  889 */ {C_ENEMY, "EN1 DOWN_F"},
    /*  890 */ {C_ENEMY, "EN1 DOWN2_F"},
    /*  891 */ {C_ENEMY, "EN1 DOWNLOOP(UP)"},
    /*  892 */ {C_ENEMY, "EN1 WAKEUP"},
    /*  893 */ {C_ENEMY, "EN1 WAKEUP2"},
    /*  894 */ {C_ENEMY, "EN1 ATTACK1"},
    /*  895 */ {C_ENEMY, "EN1 ATTACK1_END"},
    /*  896 */ {C_ENEMY, "EN1 ATTACK2"},
    /*  897 */ {C_ENEMY, "EN1 ATTACK2_END"},
    /*  898 */ {C_ENEMY, "EN1 GUARD"},
    /*  899 */ {C_ENEMY, "EN1 GUARD_RUN"},
    /*  900 */ {C_ENEMY, "EN1 POSSESSED"},
    /*  901 */ {C_ENEMY, "EN1 POSSESSED_SUCCESS FRONT"},
    /*  902 */ {C_ENEMY, "EN1 POSSESSED_SUCCESS BACK"},
    /*  903 */ {C_ENEMY, "EN1 POSSESSED_MISS"},
    /*  904 */ {C_ENEMY, "EN1 POSSESSED_LOOP"},
    /*  905 */ {C_ENEMY, "EN1 POSSESSED_END"},
    /*  906 */ {C_ENEMY, "EN1 CLING LOOP"},
    /*  907 */ {C_ENEMY, "EN1 SWAY_F"},
    /*  908 */ {C_ENEMY, "EN1 SWAY_R"},
    /*  909 */ {C_ENEMY, "EN1 SWAY_L"},
    /*  910 */ {C_ENEMY, "EN1 SWAY_B"},
    /*  911 */ {C_ENEMY, "EN1 SWAY_B2"},
    /*  912 */ {C_ENEMY, "EN1 SWAY_B3"},
    /*  913 */ {C_ENEMY, "EN1 GIRL100UP"},
    /*  914 */ {C_ENEMY, "EN1 GIRL200UP"},
    /*  915 */ {C_ENEMY, "EN1 CARRY_START"},
    /*  916 */ {C_ENEMY, "EN1 CARRY_LOOP"},
    /*  917 */ {C_ENEMY, "EN1 CARRY_WALK"},
    /*  918 */ {C_ENEMY, "EN1 CARRY_RUN"},
    /*  919 */ {C_ENEMY, "EN1 CARRY_END"},
    /*  920 */ {C_ENEMY, "EN1 CARRY_TURN"},
    /*  921 */ {C_ENEMY, "EN1 CARRY_UP100"},
    /*  922 */ {C_ENEMY, "EN1 CARRY_UP200"},
    /*  923 */ {C_ENEMY, "EN1 CARRY_DOWN100"},
    /*  924 */ {C_ENEMY, "EN1 CARRY_DOWN200"},
    /*  925 */ {C_ENEMY, "EN1 HUG_START"},
    /*  926 */ {C_ENEMY, "EN1 HUG_TO_CARRY FRONT"},
    /*  927 */ {C_ENEMY, "EN1 HUG_TO_CARRY BACK"},
    /*  928 */ {C_ENEMY, "EN1 SINK_A"},
    /*  929 */ {C_ENEMY, "EN1 SINK_B"},
    /*  930 */ {C_ENEMY, "EN1 SINK_C"},
    /*  931 */ {C_ENEMY, "EN1 SINK_D"},
    /*  932 */ {C_ENEMY, "EN1 SINK_E"},
    /*  933 */ {C_ENEMY, "EN1 SURPRISED"},
    /*  934 */ {C_ENEMY, "BOSS STAND1"},
    /*  935 */ {C_ENEMY, "EN1 START"},
    /*  936 */ {C_ENEMY, "EN1 START2"},
    /*  937 */ {C_ENEMY, "EN1 START3"},
    /*  938 */ {C_ENEMY, "EN1 START ROOF"},
    /*  939 */ {C_ENEMY, "EN1 CARRY_RUN_FALL"},
    /*  940 */ {C_ENEMY, "EN1 CARRY_FALL_LOOP_S"},
    /*  941 */ {C_ENEMY, "EN1 CARRY_JUMPLAND_S"},
    /*  942 */ {C_ENEMY, "EN1 CARRY_UP50"},
    /*  943 */ {C_DEMO, "D3_C10_E"},
    /*  944 */ {C_DEMO, "D3_C11_E"},
    /*  945 */ {C_DEMO, "D5_C11_E"},
    /*  946 */ {C_DEMO, "D5_C13_E"},
    /*  947 */ {C_DEMO, "D5_C14_E"},
    /*  948 */ {C_DEMO, "D5_C15_E"},
    /*  949 */ {C_DEMO, "D5_C17_E"},
    /*  950 */ {C_DEMO, "D7_C26_E"},
    /*  951 */ {C_DEMO, "D7_C27_E"},
    /*  952 */ {C_DEMO, "D10B_C1_EL"},
    /*  953 */ {C_DEMO, "D10B_C1_ER"},
    /*  954 */ {C_DEMO, "D10B_C2_ER"},
    /*  955 */ {C_DEMO, "D1_C3_SA"},
    /*  956 */ {C_DEMO, "D1_C4_SA"},
    /*  957 */ {C_DEMO, "D1_C5_SA"},
    /*  958 */ {C_DEMO, "D1_C6_SA"},
    /*  959 */ {C_DEMO, "D1_C7_SA"},
    /*  960 */ {C_DEMO, "D1_C8_SA"},
    /*  961 */ {C_DEMO, "D1_C9A_SA"},
    /*  962 */ {C_DEMO, "D1_C9B_SA"},
    /*  963 */ {C_DEMO, "D1_C10A_SA"},
    /*  964 */ {C_DEMO, "D1_C10B_SA"},
    /*  965 */ {C_DEMO, "D1_C11A_SA"},
    /*  966 */ {C_DEMO, "D1_C11B_SA"},
    /*  967 */ {C_DEMO, "D1_C11C_SA"},
    /*  968 */ {C_DEMO, "D1_C11D_SA"},
    /*  969 */ {C_DEMO, "D1_C12_SA"},
    /*  970 */ {C_DEMO, "D1_C13_SA"},
    /*  971 */ {C_DEMO, "D1_C16A_SA"},
    /*  972 */ {C_DEMO, "D1_C16B_SA"},
    /*  973 */ {C_DEMO, "D1_C17_SA"},
    /*  974 */ {C_DEMO, "D1_C18_SA"},
    /*  975 */ {C_DEMO, "D1_C20_SA"},
    /*  976 */ {C_DEMO, "D1_C23_SA"},
    /*  977 */ {C_DEMO, "D1_C3_SB"},
    /*  978 */ {C_DEMO, "D1_C4_SB"},
    /*  979 */ {C_DEMO, "D1_C5_SB"},
    /*  980 */ {C_DEMO, "D1_C6_SB"},
    /*  981 */ {C_DEMO, "D1_C7_SB"},
    /*  982 */ {C_DEMO, "D1_C8_SB"},
    /*  983 */ {C_DEMO, "D1_C9A_SB"},
    /*  984 */ {C_DEMO, "D1_C9B_SB"},
    /*  985 */ {C_DEMO, "D1_C10A_SB"},
    /*  986 */ {C_DEMO, "D1_C10B_SB"},
    /*  987 */ {C_DEMO, "D1_C11A_SB"},
    /*  988 */ {C_DEMO, "D1_C11B_SB"},
    /*  989 */ {C_DEMO, "D1_C11C_SB"},
    /*  990 */ {C_DEMO, "D1_C11D_SB"},
    /*  991 */ {C_DEMO, "D1_C12_SB"},
    /*  992 */ {C_DEMO, "D1_C13_SB"},
    /*  993 */ {C_DEMO, "D1_C16A_SB"},
    /*  994 */ {C_DEMO, "D1_C16B_SB"},
    /*  995 */ {C_DEMO, "D1_C17_SB"},
    /*  996 */ {C_DEMO, "D1_C18_SB"},
    /*  997 */ {C_DEMO, "D1_C20_SB"},
    /*  998 */ {C_DEMO, "D1_C21_SB"},
    /*  999 */ {C_DEMO, "D1_C23_SB"},
    /* 1000 */ {C_DEMO, "D1_C3_SC"},
    /* 1001 */ {C_DEMO, "D1_C4_SC"},
    /* 1002 */ {C_DEMO, "D1_C5_SC"},
    /* 1003 */ {C_DEMO, "D1_C6_SC"},
    /* 1004 */ {C_DEMO, "D1_C7_SC"},
    /* 1005 */ {C_DEMO, "D1_C8_SC"},
    /* 1006 */ {C_DEMO, "D1_C9A_SC"},
    /* 1007 */ {C_DEMO, "D1_C9B_SC"},
    /* 1008 */ {C_DEMO, "D1_C10A_SC"},
    /* 1009 */ {C_DEMO, "D1_C10B_SC"},
    /* 1010 */ {C_DEMO, "D1_C11A_SC"},
    /* 1011 */ {C_DEMO, "D1_C11C_SC"},
    /* 1012 */ {C_DEMO, "D1_C11D_SC"},
    /* 1013 */ {C_DEMO, "D1_C12_SC"},
    /* 1014 */ {C_DEMO, "D1_C13_SC"},
    /* 1015 */ {C_DEMO, "D1_C14_SC"},
    /* 1016 */ {C_DEMO, "D1_C15_SC"},
    /* 1017 */ {C_DEMO, "D1_C16A_SC"},
    /* 1018 */ {C_DEMO, "D1_C16B_SC"},
    /* 1019 */ {C_DEMO, "D1_C17_SC"},
    /* 1020 */ {C_DEMO, "D1_C18_SC"},
    /* 1021 */ {C_DEMO, "D1_C20_SC"},
    /* 1022 */ {C_DEMO, "D1_C23_SC"},
    /* 1023 */ {C_DEMO, "D1_C2_A_U"},
    /* 1024 */ {C_DEMO, "D1_C3_A_U"},
    /* 1025 */ {C_DEMO, "D1_C4_A_U"},
    /* 1026 */ {C_DEMO, "D1_C5_A_U"},
    /* 1027 */ {C_DEMO, "D1_C6_A_U"},
    /* 1028 */ {C_DEMO, "D1_C7_A_U"},
    /* 1029 */ {C_DEMO, "D1_C8_A_U"},
    /* 1030 */ {C_DEMO, "D1_C2_B_U"},
    /* 1031 */ {C_DEMO, "D1_C3_B_U"},
    /* 1032 */ {C_DEMO, "D1_C4_B_U"},
    /* 1033 */ {C_DEMO, "D1_C5_B_U"},
    /* 1034 */ {C_DEMO, "D1_C6_B_U"},
    /* 1035 */ {C_DEMO, "D1_C7_B_U"},
    /* 1036 */ {C_DEMO, "D1_C8_B_U"},
    /* 1037 */ {C_DEMO, "D1_C2_C_U"},
    /* 1038 */ {C_DEMO, "D1_C3_C_U"},
    /* 1039 */ {C_DEMO, "D1_C4_C_U"},
    /* 1040 */ {C_DEMO, "D1_C5_C_U"},
    /* 1041 */ {C_DEMO, "D1_C6_C_U"},
    /* 1042 */ {C_DEMO, "D1_C7_C_U"},
    /* 1043 */ {C_DEMO, "D1_C8_C_U"},
    /* 1044 */ {C_QUEEN, "QUEEN STAND"},
    /* 1045 */ {C_QUEEN, "QUEEN RUNLOOP"},
    /* 1046 */ {C_QUEEN, "QUEEN WALKLOOP"},
    /* 1047 */ {C_QUEEN, "QUEEN SIT_LOOP"},
    /* 1048 */ {C_QUEEN, "QUEEN ATTACK_START"},
    /* 1049 */ {C_QUEEN, "QUEEN ATTACK_LOOP"},
    /* 1050 */ {C_QUEEN, "QUEEN ATTACK"},
    /* 1051 */ {C_QUEEN, "QUEEN ANGER"},
    /* 1052 */ {C_DEMO, "D6_C10A_Q"},
    /* 1053 */ {C_DEMO, "D67B_C1_Q"},
    /* 1054 */ {C_DEMO, "D67B_C2_Q"},
    /* 1055 */ {C_DEMO, "D67B_C3_Q"},
    /* 1056 */ {C_DEMO, "D67B_C5_Q"},
    /* 1057 */ {C_DEMO, "D67B_C6_Q"},
    /* 1058 */ {C_DEMO, "D67B_C8_Q"},
    /* 1059 */ {C_DEMO, "D67B_C9_Q"},
    /* 1060 */ {C_DEMO, "D8_C2_Q"},
    /* 1061 */ {C_DEMO, "D8_C4_Q"},
    /* 1062 */ {C_DEMO, "D8_C5_Q"},
    /* 1063 */ {C_DEMO, "D8_C6_Q"},
    /* 1064 */ {C_DEMO, "D8_C8_Q"},
    /* 1065 */ {C_DEMO, "D8_C13_Q"},
    /* 1066 */ {C_DEMO, "D8_C15_Q"},
    /* 1067 */ {C_DEMO, "D8_C17_Q"},
    /* 1068 */ {C_DEMO, "D8_C18_Q"},
    /* 1069 */ {C_DEMO, "D8_C19_Q"},
    /* 1070 */ {C_DEMO, "D8_C20_Q"},
    /* 1071 */ {C_DEMO, "D8_C28_Q"},
    /* 1072 */ {C_DEMO, "D8_C30_Q"},
    /* 1073 */ {C_DEMO, "D8_C31_Q"},
    /* 1074 */ {C_DEMO, "D8_C33_Q"},
    /* 1075 */ {C_DEMO, "D9A_C25_Q"},
    /* 1076 */ {C_DEMO, "D11_C1_Q"},
    /* 1077 */ {C_DEMO, "D11_C2_Q"},
    /* 1078 */ {C_DEMO, "D12_C1_Q"},
    /* 1079 */ {C_DEMO, "D12_C3_Q"},
    /* 1080 */ {C_DEMO, "D12_C4A_Q"},
    /* 1081 */ {C_DEMO, "D12_C4B_Q"},
    /* 1082 */ {C_DEMO, "D12_C4C_Q"},
    /* 1083 */ {C_DEMO, "D12_C4D_Q"},
    /* 1084 */ {C_DEMO, "D12_C6_Q"},
    /* 1085 */ {C_DEMO, "D12_C8_Q"},
    /* 1086 */ {C_DEMO, "D12_C11_Q"},
    /* 1087 */ {C_DEMO, "D12_C13_Q"},
    /* 1088 */ {C_DEMO, "D12X_C1_Q"},
    /* 1089 */ {C_DEMO, "D12X_C2_Q"},
    /* 1090 */ {C_DEMO, "D12X_C3_Q"},
    /* 1091 */ {C_DEMO, "D12X_C4_Q"},
    /* 1092 */ {C_DEMO, "D12X_C5_Q"},
    /* 1093 */ {C_DEMO, "D12X_C6_Q"},
    /* 1094 */ {C_DEMO, "D12X_C7_Q"},
    /* 1095 */ {C_DEMO, "D12X_C8_Q"},
    /* 1096 */ {C_DEMO, "D12X_C9_Q"},
    /* 1097 */ {C_DEMO, "D12X_C14_Q"},
    /* 1098 */ {C_DEMO, "D12X_C16_Q"},
    /* 1099 */ {C_DEMO, "D13_C1_Q"},
    /* 1100 */ {C_DEMO, "D13_C2_Q"},
    /* 1101 */ {C_DEMO, "D13_C3_Q"},
    /* 1102 */ {C_DEMO, "D13_C4_Q"},
    /* 1103 */ {C_DEMO, "D13_C5_Q"},
    /* 1104 */ {C_DEMO, "D13_C6_Q"},
    /* 1105 */ {C_DEMO, "D13_C7_Q"},
    /* 1106 */ {C_BIRD, "BIRD_STOP"},
    /* 1107 */ {C_BIRD, "BIRD_STEP1"},
    /* 1108 */ {C_BIRD, "BIRD_STEP2"},
    /* 1109 */ {C_BIRD, "BIRD_EAT"},
    /* 1110 */ {C_BIRD, "BIRD_GROOM"},
    /* 1111 */ {C_BIRD, "BIRD_FLY_S"},
    /* 1112 */ {C_BIRD, "BIRD_FLY"},
    /* 1113 */ {C_BIRD, "BIRD_FLY_E1"},
    /* 1114 */ {C_BIRD, "BIRD_FLY_E2"},
    /* 1115 */ {C_DEMO, "STREAM"},
    /* 1116 */ {C_DEMO, "STREAM"},
    /* 1117 */ {C_DEMO, "STREAM"},
    /* 1118 */ {C_NONE, "KEEP"},
    /* 1119 */ {C_NONE, "ALWAYS"},
    /* 1120 */ {C_NONE, "NULL"},
};
// Ids 0 to 1120 make 1121 rows. The check catches a row lost or added, but not two rows swapped:
// the numbers in front of the rows are comments that the compiler does not compare with the
// positions.
static_assert(std::size(kMotionNames) == 1121);

// The first edition's request names by id.
constexpr MotionOriKind kOriNames[] = {
    /*   0 */ {"TO NONE"},
    /*   1 */ {"TO STAND"},
    /*   2 */ {"TO STANDOTHER1"},
    /*   3 */ {"TO STAND2"},
    /*   4 */ {"TO SHORTLANDING"},
    /*   5 */ {"TO IDLE"},
    /*   6 */ {"TO IDLECANCEL"},
    /*   7 */ {"TO WALK"},
    /*   8 */ {"TO WALKSTAIR"},
    /*   9 */ {"TO WALKWALL"},
    /*  10 */ {"TO READYWALK"},
    /*  11 */ {"TO READYRUN"},
    /*  12 */ {"TO RUN"},
    /*  13 */ {"TO WALK HAND"},
    /*  14 */ {"TO WALKSTAIR HAND"},
    /*  15 */ {"TO RUN HAND"},
    /*  16 */ {"TO QUICKTURN_SPECIAL"},
    /*  17 */ {"TO STANDATFLOOR"},
    /*  18 */ {"TO SITDOWN"},
    /*  19 */ {"TO FLY"},
    /*  20 */ {"TO FLY_SHOULDER"},
    /*  21 */ {"TO JUMP"},
    /*  22 */ {"TO JUMP_ABOVE"},
    /*  23 */ {"TO JUMP_FRONT"},
    /*  24 */ {"TO JUMP_FOR_CLING"},
    /*  25 */ {"TO FORCEJUMP"},
    /*  26 */ {"TO DODGE_F"},
    /*  27 */ {"TO DODGE_B"},
    /*  28 */ {"TO DODGE_R"},
    /*  29 */ {"TO DODGE_L"},
    /*  30 */ {"TO FRONTSTEP"},
    /*  31 */ {"TO BACKSTEP"},
    /*  32 */ {"TO RIGHTSTEP"},
    /*  33 */ {"TO LEFTSTEP"},
    /*  34 */ {"TO TAKEWEAPON"},
    /*  35 */ {"TO TAKEWEAPON2"},
    /*  36 */ {"TO PUNCH"},
    /*  37 */ {"TO ATTACK"},
    /*  38 */ {"TO ATTACK2"},
    /*  39 */ {"temp"},
    /*  40 */ {"temp"},
    /*  41 */ {"TO ATTACK_HAND"},
    /*  42 */ {"TO JUMP_FAIL"},
    /*  43 */ {"TO ATTACK_FAIL"},
    /*  44 */ {"TO ATTACK_CLING"},
    /*  45 */ {"TO ATTACK_CANCEL"},
    /*  46 */ {"TO LOOKAROUND"},
    /*  47 */ {"TO CLIFF_HESITATE"},
    /*  48 */ {"TO CLIFF_HESITATE_AIR"},
    /*  49 */ {"TO SLIP"},
    /*  50 */ {"TO SLIP_REVERSE"},
    /*  51 */ {"TO HANGFROMABOVE"},
    /*  52 */ {"TO HANG"},
    /*  53 */ {"TO BHANG"},
    /*  54 */ {"TO INVITE"},
    /*  55 */ {"TO CALL"},
    /*  56 */ {"TO SEARCHCALL"},
    /*  57 */ {"TO BACKHAND"},
    /*  58 */ {"TO SLOWHAND"},
    /*  59 */ {"TO SOFA"},
    /*  60 */ {"TO SOFASLEEP"},
    /*  61 */ {"TO SOFAWAKEUP"},
    /*  62 */ {"TO ITEM"},
    /*  63 */ {"TO ITEM_DROP"},
    /*  64 */ {"TO ITEM_THROW"},
    /*  65 */ {"TO TRUCKLEVER"},
    /*  66 */ {"TO TRUCKLEVER_PUSH"},
    /*  67 */ {"TO TRUCKLEVER_PULL"},
    /*  68 */ {"TO FLOORLEVER"},
    /*  69 */ {"TO WALLLEVER"},
    /*  70 */ {"TO PULLLEVER"},
    /*  71 */ {"TO PUSHLEVER"},
    /*  72 */ {"TO ROPE_TOUCHWALL"},
    /*  73 */ {"TO ROPE_HAND"},
    /*  74 */ {"TO ROPE"},
    /*  75 */ {"TO ROPEHANG"},
    /*  76 */ {"TO CATCHFIRE"},
    /*  77 */ {"TO CATCHFIRE_BOMB"},
    /*  78 */ {"TO DITCHJUMP"},
    /*  79 */ {"TO HANDRAIL_CLIMB"},
    /*  80 */ {"TO HANDRAIL_FALL"},
    /*  81 */ {"TO UP50"},
    /*  82 */ {"TO UP100"},
    /*  83 */ {"TO UP200"},
    /*  84 */ {"TO DOWN50"},
    /*  85 */ {"TO DOWN100"},
    /*  86 */ {"TO DOWN200"},
    /*  87 */ {"TO UP50HAND"},
    /*  88 */ {"TO UP100HAND"},
    /*  89 */ {"TO UP200HAND"},
    /*  90 */ {"TO UP300HAND"},
    /*  91 */ {"TO PAIRREADY"},
    /*  92 */ {"TO PULLUP100_READY"},
    /*  93 */ {"TO PULLUP100"},
    /*  94 */ {"TO PULLUP200_READY"},
    /*  95 */ {"TO PULLUP200"},
    /*  96 */ {"TO PULLUP300_READY"},
    /*  97 */ {"TO PULLUP300"},
    /*  98 */ {"TO RELEASE"},
    /*  99 */ {"TO BERELEASE_S"},
    /* 100 */ {"TO BELELEASE_F"},
    /* 101 */ {"TO FALL"},
    /* 102 */ {"TO FALLOFF"},
    /* 103 */ {"TO FALLERROR"},
    /* 104 */ {"TO FALLERROR_LADDER"},
    /* 105 */ {"TO FALLFROMCARRY"},
    /* 106 */ {"TO FALLITEM"},
    /* 107 */ {"TO LADDER"},
    /* 108 */ {"TO LADDER OV"},
    /* 109 */ {"TO LADDER ENDR"},
    /* 110 */ {"TO LADDER ENDL"},
    /* 111 */ {"TO LADDER_BELLOW"},
    /* 112 */ {"TO VPIPE_WALL"},
    /* 113 */ {"TO VPIPE_CLIFF"},
    /* 114 */ {"TO STONEDEAD"},
    /* 115 */ {"TO STONE"},
    /* 116 */ {"TO STONELOOP"},
    /* 117 */ {"TO GUARD"},
    /* 118 */ {"TO BEGUARDED"},
    /* 119 */ {"TO DAMAGE_F"},
    /* 120 */ {"TO DAMAGE_B"},
    /* 121 */ {"TO DAMAGE_R"},
    /* 122 */ {"TO DAMAGE_L"},
    /* 123 */ {"TO DAMAGE"},
    /* 124 */ {"TO DAMAGEDOWN"},
    /* 125 */ {"TO DIE"},
    /* 126 */ {"TO HEADDAMGE"},
    /* 127 */ {"TO HEADDAMGE_SECOND"},
    /* 128 */ {"TO REVIVE"},
    /* 129 */ {"TO REVIVE_ROOF"},
    /* 130 */ {"TO REVIVE_WALL"},
    /* 131 */ {"TO EDGE_HANG"},
    /* 132 */ {"TO EDGE_STAND"},
    /* 133 */ {"TO UP"},
    /* 134 */ {"TO DOWN"},
    /* 135 */ {"TO FRONT"},
    /* 136 */ {"TO BACK"},
    /* 137 */ {"TO RIGHT"},
    /* 138 */ {"TO LEFT"},
    /* 139 */ {"TO LOOP"},
    /* 140 */ {"TO FALLDMG"},
    /* 141 */ {"TO FALLDIE"},
    /* 142 */ {"TO HOLDBOX"},
    /* 143 */ {"TO EXITBOX"},
    /* 144 */ {"TO HANGBEFORE_CANCEL_STAND"},
    /* 145 */ {"TO HANGBEFORE_CANCEL_CLIMB"},
    /* 146 */ {"TO WATER"},
    /* 147 */ {"TO WATER_ENTER"},
    /* 148 */ {"TO SWIM"},
    /* 149 */ {"TO SHOALWALK"},
    /* 150 */ {"TO SUPPORT_GB_BEGIN"},
    /* 151 */ {"TO SUPPORT_GB_LOOP"},
    /* 152 */ {"TO SUPPORT_GB_END"},
    /* 153 */ {"TO SUPPORT_GB_STOP"},
    /* 154 */ {"TO SUPPORT_BG_BEGIN"},
    /* 155 */ {"TO SUPPORT_BG_END"},
    /* 156 */ {"TO DITCH3MB_READY"},
    /* 157 */ {"TO DITCH3MB_ERROR"},
    /* 158 */ {"TO DITCH3MB_EXEC"},
    /* 159 */ {"TO DITCH3MG_JUMP"},
    /* 160 */ {"TO DITCH3MG_EXEC"},
    /* 161 */ {"TO HANGG_3M_EXEC"},
    /* 162 */ {"TO HANGG_3M_ERROR"},
    /* 163 */ {"TO HANGG_3M_EXIT"},
    /* 164 */ {"TO RESCUE_READY"},
    /* 165 */ {"TO RESCUE"},
    /* 166 */ {"TO NEST"},
    /* 167 */ {"TO SWINGLOOP"},
    /* 168 */ {"TO SWINGSTART"},
    /* 169 */ {"TO ROPE_S_FRONT"},
    /* 170 */ {"TO ROPE_S_BACK"},
    /* 171 */ {"TO ROPE_B_FRONT"},
    /* 172 */ {"TO ROPE_B_BACK"},
    /* 173 */ {"TO ROPECLIMBEND"},
    /* 174 */ {"TO ROPEDOWNEND"},
    /* 175 */ {"TO ROPERETURN_LOOP"},
    /* 176 */ {"TO ROPERETURN_CLIMB"},
    /* 177 */ {"TO ROPE_TURNR"},
    /* 178 */ {"TO ROPE_TURNL"},
    /* 179 */ {"TO ROPECLIFF"},
    /* 180 */ {"TO ROPEFALL"},
    /* 181 */ {"TO ROPEERRORFALL"},
    /* 182 */ {"TO SURPRISE SMALL"},
    /* 183 */ {"TO SURPRISE BIG"},
    /* 184 */ {"TO CRASH_FRONT"},
    /* 185 */ {"TO CRASH_BACK"},
    /* 186 */ {"TO CRASH_RIGHT"},
    /* 187 */ {"TO CRASH_LEFT"},
    /* 188 */ {"TO TURNR"},
    /* 189 */ {"TO TURNL"},
    /* 190 */ {"TO TURNR HIDE"},
    /* 191 */ {"TO TURNL HIDE"},
    /* 192 */ {"TO TURNEND"},
    /* 193 */ {"TO MATOWARI"},
    /* 194 */ {"TO MATOWARI FAIL"},
    /* 195 */ {"TO HIKIZURI"},
    /* 196 */ {"TO BE_MATOWARI"},
    /* 197 */ {"TO BE_HIKIZURI"},
    /* 198 */ {"TO STAND_CR"},
    /* 199 */ {"TO STAND_CR BACK"},
    /* 200 */ {"TO WALK_CR"},
    /* 201 */ {"TO RUN_CR"},
    /* 202 */ {"TO PICKUP"},
    /* 203 */ {"TO STRUGGLE"},
    /* 204 */ {"TO BELIFT"},
    /* 205 */ {"TO BESLAM"},
    /* 206 */ {"TO BODYLIFT"},
    /* 207 */ {"TO BODYSLAM"},
    /* 208 */ {"TO BODYLIFT_BOSS"},
    /* 209 */ {"TO BODYSLAM_BOSS"},
    /* 210 */ {"TO BODYSLAM_BOSS_FAIL"},
    /* 211 */ {"TO GETBOY_FAIL_BOSS"},
    /* 212 */ {"TO LIFTBOY_FAIL_BOSS_1"},
    /* 213 */ {"TO LIFTBOY_FAIL_BOSS_2"},
    /* 214 */ {"TO BE_LOOP_CR"},
    /* 215 */ {"TO CARRY"},
    /* 216 */ {"TO BECARRY"},
    /* 217 */ {"TO CORNERED"},
    /* 218 */ {"TO BEHANGED"},
    /* 219 */ {"TO STAGESTART_CR"},
    /* 220 */ {"TO STAGESTART_HK"},
    /* 221 */ {"TO STAGESTART_ITEM"},
    /* 222 */ {"TO STAGESTART_SOFA"},
    /* 223 */ {"TO PROGRAM"},
    /* 224 */ {"TO PARALLEL"},
    /* 225 */ {"TO RESET"},
    /* 226 */ {"TO EXITATTR"},
    /* 227 */ {"TO STOPATTR"},
    /* 228 */ {"TO ATTRACT1"},
    /* 229 */ {"TO ATTRACT2"},
    /* 230 */ {"TO ATTRACT3"},
    /* 231 */ {"TO PLAY1"},
    /* 232 */ {"TO PLAY2"},
    /* 233 */ {"TO PLAY3"},
    /* 234 */ {"TO PLAY4"},
    /* 235 */ {"TO PLAY5"},
    /* 236 */ {"TO PLAY6"},
    /* 237 */ {"TO PLAY7"},
    /* 238 */ {"TO PLAY8"},
    /* 239 */ {"TO PLAY9"},
    /* 240 */ {"TO PLAY10"},
    /* 241 */ {"TO PLAY11"},
    /* 242 */ {"TO PLAY12"},
    /* 243 */ {"TO PLAY14"},
    /* 244 */ {"TO PLAY15"},
    /* 245 */ {"TO PLAY16"},
    /* 246 */ {"TO PLAY17"},
    /* 247 */ {"TO PLAY18"},
    /* 248 */ {"TO PLAY19"},
    /* 249 */ {"TO PLAY20"},
    /* 250 */ {"TO PLAY21"},
    /* 251 */ {"TO PLAY22"},
    /* 252 */ {"TO PLAY25"},
    /* 253 */ {"TO PLAY26"},
    /* 254 */ {"TO PLAY27"},
    /* 255 */ {"TO PLAY28"},
    /* 256 */ {"TO PLAY30"},
    /* 257 */ {"TO PLAY33"},
    /* 258 */ {"TO PLAY34"},
    /* 259 */ {"TO PLAY35"},
    /* 260 */ {"TO PLAY36"},
    /* 261 */ {"TO PLAY37"},
    /* 262 */ {"TO PLAY38"},
    /* 263 */ {"TO PLAY39"},
    /* 264 */ {"TO PLAY40"},
    /* 265 */ {"TO PLAY41"},
    /* 266 */ {"TO PLAY42"},
    /* 267 */ {"TO PLAY43"},
    /* 268 */ {"TO PLAY44"},
    /* 269 */ {"TO PLAY45"},
    /* 270 */ {"TO PLAY46"},
    /* 271 */ {"TO_BIRD_STOP"},
    /* 272 */ {"TO_BIRD_STEP1"},
    /* 273 */ {"TO_BIRD_STEP2"},
    /* 274 */ {"TO_BIRD_EAT"},
    /* 275 */ {"TO_BIRD_GROOM"},
    /* 276 */ {"TO_BIRD_FLY"},
    /* 277 */ {"TO_BIRD_LAND"},
    /* 278 */ {"TO_QUEEN_SIT_LOOP"},
    /* 279 */ {"TO_QUEEN_ATTACK_LOOP"},
    /* 280 */ {"TO_QUEEN_ATTAK"},
    /* 281 */ {"TO_QUEEN_ANGER"},
};
// Requests 0 to 281 make 282 names. As with the motions, the position is the id and a swap goes
// unnoticed. Names may repeat, as "temp" does at 39 and 40, so they are labels and not keys.
static_assert(std::size(kOriNames) == 282);

// First-edition motion ids of the given tables; the later edition maps them (laterId).
constexpr int kFirstKeep = 1118, kFirstNull = 1120;

// The later edition's slices: [first, end) of the first edition moves by `shift`; the rows
// between a moved slice's end and the next slice are the later edition's own.
struct Slice {
    // The range is half-open, and a first-edition id in it becomes id + shift. The girl's slice
    // holds 815 - 516 = 299 rows: 516 becomes 532 and its last one, 814, becomes 830.
    int first, end, shift;
    Chr chr;
};
// The slices must ascend both before and after the shift, since kindRows takes the rows between
// one slice's shifted end and the next one's shifted start as filler. The boy ends at 516 + 0 and
// the girl starts at 516 + 16 = 532, which leaves sixteen rows, 516 to 531. Three follow the girl
// (831 to 833) and nine the shadow creatures (1063 to 1071); the rest touch. Row 1117 stands in no
// slice and has no later counterpart, which is why the last shift is 27 and not 28.
constexpr Slice kLaterSlices[] = {
    {0, 516, 0, C_BOY},        // boy: later 0-531
    {516, 815, 16, C_GIRL},    // girl and demo rows: later 532-833
    {815, 1044, 19, C_ENEMY},  // shadow creatures and demo rows: later 834-1071
    {1044, 1106, 28, C_QUEEN}, // queen: later 1072-1133
    {1106, 1115, 28, C_BIRD},  // birds: later 1134-1142
    {1115, 1117, 28, C_DEMO},  // two stream rows: later 1143-1144
    {1118, 1121, 27, C_NONE},  // KEEP, ALWAYS, NULL
};

// Takes a first-edition id and must be applied exactly once. In the later edition 572 becomes 588,
// which is itself inside the girl's range, so a second call would give 604, a different motion,
// without an error. The MOT_ constants are used directly as indexes into the built table and need
// no mapping; the boy's ids survive it either way because his shift is 0.
constexpr int laterId(int id) {
    // With the first edition the function ends here and the id is returned as it came. This is not
    // a template, so the loop below still has to compile in both editions.
    if constexpr (!kLater) return id;
    // A linear search through seven slices. The constants in this file have it done by the
    // compiler; the table builders run it while they fill their rows.
    for (const Slice& s : kLaterSlices)
        if (id >= s.first && id < s.end) return id + s.shift;
    // Reached by an id in no slice. That keeps -1 usable as "none" in tables that are mapped
    // wholesale: the mirror row {566, -1} becomes {582, -1}.
    return id; // -1 and 201 stay
}

// The boy's unarmed rows (his slice keeps its ids in both editions).
constexpr int kBoyStand3 = 2, kBoyWalkNoWeapon = 4, kBoyRunStartNoWeapon = 13, kBoyRunNoWeapon = 15;
// His overlays of the parallel table: along a stair and a wall, and while he calls; each plays
// as the stand, walk or run it stands for (0, 1, 2).
constexpr int kBoyStairWalk = 7, kBoyWallWalk = 9, kBoyCall = 185, kBoyCall2 = 186, kBoyHand = 191,
              kBoyWalkCall = 487, kBoyWalkCall2 = 488, kBoyRunCall = 489, kBoyRunCall2 = 491;
// Pairs of motion id and act type. kindRows copies the second number into motionTypeInAct, with
// the same coding the plain stands, walks and runs get there: 0 stand, 1 walk, 2 run. An overlay
// given the wrong number would be taken for another gait by whatever reads that field. The ids are
// the boy's, so they need no laterId.
constexpr int kBoyOverlays[][2] = {{kBoyStairWalk, 1}, {kBoyWallWalk, 1}, {kBoyCall, 0},
                                   {kBoyCall2, 0},     {kBoyHand, 0},     {kBoyWalkCall, 1},
                                   {kBoyWalkCall2, 1}, {kBoyRunCall, 2},  {kBoyRunCall2, 2}};

// The boy's jump, fall and chain motions, the girl's fall and landing.
constexpr int kBoyJumpFall = 24, kBoyJumpLand = 26, kBoyFallLoop = 96, kBoyChainUp = 124,
              kBoyChainUpEnd = 125, kBoyChainDownStart = 126, kBoyChainDownEnd = 127, kBoyChainHoldJump = 133,
              kBoyChainJump = 136, kBoyChainSwingFirst = 140, kBoyChainSwing1F = 141, kBoyChainSwing1B = 142,
              kBoyChainSwing2F = 143, kBoyChainSwing2B = 144;
// Already mapped, 588 and 590 in the later edition, and so ready to index the finished table. The
// boy's constants above are bare numbers only because his slice does not move.
constexpr int kGirlFall = laterId(572), kGirlLandStand = laterId(574);
// The boy's weapon swap and bare-handed pick-up, first swing and its bounce.
constexpr int kBoyTakeWeapon = 234, kBoyTakeWeapon2 = 235, kBoyAttack1 = 39, kBoyAttack1Hit = 43;

// The sample disc's motions: their root update mode and loop mode.
struct Played {
    // kindRows uses id as an index without mapping it, so a row here must hold an id of the
    // edition being built: a MOT_ constant, one of the boy's numbers, or a laterId result. mode
    // goes to rootUpdateMode and loop to loopMode, where 1 repeats the motion and 0 plays it once.
    int id, mode, loop;
};
// Applied from top to bottom, so an id listed twice would keep its last row. A motion missing from
// this list and from kObjectActionRows stays at defaultRow's values, mode 1 and no loop, which
// means a new looping motion has to be entered in one of the two. Between them the rows use modes
// 1, 4, 5, 6, 7, 10, 12 and 19.
constexpr Played kPlayed[] = {
    {MOT_BOY_STAND, 1, 1},
    {MOT_BOY_STAND2, 1, 1},
    {kBoyStand3, 1, 1},
    {MOT_BOY_WALKLOOP, 1, 1},
    {kBoyWalkNoWeapon, 1, 1},
    {MOT_BOY_RUNSTART, 1, 0},
    {kBoyRunStartNoWeapon, 1, 0},
    {MOT_BOY_RUNLOOP, 1, 1},
    {kBoyRunNoWeapon, 1, 1},
    {MOT_BOY_TURN, 1, 0},
    {MOT_BOY_JUMPSTART, 1, 0},
    {MOT_BOY_HANGLOOP, 10, 1},
    {MOT_BOY_UP50, 7, 0},
    {MOT_BOY_UP100, 7, 0},
    {MOT_BOY_CHAIN_LOOP, 4, 1},
    {MOT_BOY_CHAIN_SWINGSTART, 19, 1},
    {MOT_BOY_PICKUP_LOOP, 1, 1},
    // The overlays of the parallel table (the disc's copies of the stand, walk and run).
    {kBoyStairWalk, 1, 1},
    {kBoyWallWalk, 1, 1},
    {kBoyCall, 1, 1},
    {kBoyCall2, 1, 1},
    {kBoyHand, 1, 1},
    {kBoyWalkCall, 1, 1},
    {kBoyWalkCall2, 1, 1},
    {kBoyRunCall, 1, 1},
    {kBoyRunCall2, 1, 1},
    {MOT_GIRL_STAND, 1, 1},
    {MOT_GIRL_WALKLOOP, 1, 1},
    {MOT_GIRL_RUNLOOP, 1, 1},
    // Her idle stands, the parallel table's alternates and her hand walk and run (the disc's
    // copies of her stand, walk and run).
    {laterId(517), 1, 1},
    {laterId(518), 1, 1},
    {laterId(519), 1, 1},
    {laterId(520), 1, 1},
    {laterId(521), 1, 1},
    {laterId(522), 1, 1},
    {laterId(523), 1, 1},
    {laterId(524), 1, 1},
    {laterId(531), 1, 1},
    {laterId(537), 1, 1},
    {laterId(538), 1, 1},
    {laterId(580), 1, 1},
    {MOT_GIRL_HAND_WALKLOOP, 1, 1},
    {laterId(582), 1, 1},
    {laterId(583), 1, 1},
    {laterId(584), 1, 1},
    {laterId(585), 1, 1},
    {MOT_GIRL_HAND_RUNLOOP, 1, 1},
    {laterId(587), 1, 1},
    {laterId(588), 1, 1},
    {laterId(589), 1, 1},
    {MOT_GIRL_TURN180R, 1, 0},
    {laterId(527), 1, 0},
    {MOT_GIRL_JUMPSTART, 12, 0},
    {MOT_GIRL_HANGLOOP, 10, 1},
    {MOT_GIRL_UP50, 7, 0},
    {MOT_GIRL_UP100, 7, 0},
    // Copies for the demo character rows, played directly at the motion's root.
    {MOT_DEMO_FIRST + 0, 19, 1},
    {MOT_DEMO_FIRST + 1, 19, 1},
    {MOT_DEMO_FIRST + 2, 19, 0},
    {MOT_DEMO_FIRST + 3, 6, 1},
    {MOT_DEMO_FIRST + 4, 12, 1},
    {MOT_DEMO_FIRST + 5, 6, 0},
    {MOT_DEMO_SWING, 19, 1}, // the fire room's swing of a weapon
    // The pull-up: his turn, ready loop and pull; her walk to the pull point and her climb.
    {MOT_BOY_PULLUP_TURN180, 1, 0},
    {MOT_BOY_PULLUP100_READYLOOP, 1, 1},
    {MOT_BOY_PULLUP100, 1, 0},
    {MOT_GIRL_PAIRREADY_WALK, 1, 1},
    {MOT_GIRL_HAND_HANGUP100, 7, 0},
    // The boy in the air and on the chain, the girl's fall (the disc's copies of the leap, the
    // fall, the landing and the chain's hang): airborne loops fall under gravity, the chain's
    // motions hang by the right hand.
    {kBoyJumpFall, 1, 1},
    {kBoyJumpLand, 1, 0},
    {MOT_BOY_FALL, 1, 0},
    {kBoyFallLoop, 1, 1},
    {kBoyChainUp, 4, 0},
    {kBoyChainUpEnd, 4, 0},
    {kBoyChainDownStart, 4, 0},
    {kBoyChainDownEnd, 4, 0},
    {kBoyChainHoldJump, 4, 0},
    {kBoyChainJump, 1, 0},
    {kBoyChainSwingFirst, 4, 0},
    {kBoyChainSwing1F, 4, 0},
    {kBoyChainSwing1B, 4, 0},
    {kBoyChainSwing2F, 4, 0},
    {kBoyChainSwing2B, 4, 0},
    {kGirlFall, 1, 1},
    {kGirlLandStand, 1, 0},
    // Her carried motions hang from the carrier's joint.
    {laterId(633), 5, 1},
    {laterId(636), 5, 0},
    {laterId(637), 5, 0},
    {laterId(639), 5, 0},
    {laterId(644), 5, 0},
    // The birds: the ground motions on the floor, the flight carried by the brain (the fly mode's
    // landing probe); take-off, flight and approach loop.
    {MOT_BIRD_STOP, 1, 0},
    {MOT_BIRD_STEP1, 1, 0},
    {MOT_BIRD_STEP2, 1, 0},
    {MOT_BIRD_EAT, 1, 0},
    {MOT_BIRD_GROOM, 1, 0},
    {MOT_BIRD_FLY_S, 12, 1},
    {MOT_BIRD_FLY, 12, 1},
    {MOT_BIRD_FLY_E1, 12, 1},
    {MOT_BIRD_FLY_E2, 12, 0},
};

// The actions on the world objects (the disc's copies): the boy's box hold, push and pull, his
// lever pulls and sofa, the girl's sofa; their loop, the first window (the hands act on the box
// or the lever) and the second (the hand follows the hold point). -1: no window.
struct ObjectActionRow {
    // f1s and f1e become frameFlagStart and frameFlagEnd, f2s and f2e the frameFlag2 pair. There
    // is no root mode here because kindRows sets mode 1 for all of these rows; a motion that needs
    // another mode belongs in kPlayed instead.
    int id, loop, f1s, f1e, f2s, f2e;
};
// Bare numbers are the boy's ids, valid in both editions because his slice keeps its place; the
// girl's and the creatures' go through laterId. As an example, {177, 0, 1, 3, 0, 40} plays a push
// once, lets the hands act on the box in the window 1-3 and has the hand follow the hold point
// over 0-40.
constexpr ObjectActionRow kObjectActionRows[] = {
    {173, 0, -1, -1, 0, 40},
    {174, 1, -1, -1, 0, 40},
    {175, 0, -1, -1, -1, -1},
    {176, 0, -1, -1, -1, -1},
    {177, 0, 1, 3, 0, 40},
    {178, 0, 1, 3, 0, 40},
    {179, 0, -1, -1, -1, -1},
    {180, 0, -1, -1, -1, -1},
    {181, 0, 1, 3, 0, 40},
    {182, 0, 1, 3, 0, 40},
    {183, 0, -1, -1, -1, -1},
    {184, 0, -1, -1, -1, -1},
    {217, 1, -1, -1, -1, -1},
    {218, 1, -1, -1, -1, -1},
    {219, 0, -1, -1, -1, -1},
    {220, 0, -1, -1, -1, -1},
    {221, 1, -1, -1, -1, -1},
    {222, 0, -1, -1, -1, -1},
    {228, 0, 0, 20, 0, 20},
    {229, 1, 0, 20, 0, 20},
    // The boy's weapon: the pick-up, the first swing (it strikes in its first window) and its bounce.
    {kBoyTakeWeapon, 0, -1, -1, -1, -1},
    {kBoyTakeWeapon2, 0, -1, -1, -1, -1},
    {kBoyAttack1, 0, 4, 12, -1, -1},
    {kBoyAttack1Hit, 0, -1, -1, -1, -1},
    {laterId(664), 1, -1, -1, -1, -1},
    {laterId(665), 1, -1, -1, -1, -1},
    {laterId(666), 0, -1, -1, -1, -1},
    {laterId(667), 0, -1, -1, -1, -1},
    {laterId(668), 1, -1, -1, -1, -1},
    {laterId(669), 0, -1, -1, -1, -1},
    // The shadow creatures' stand, walk, run, half turns, dodge, look-around, flight and scratches.
    {laterId(815), 1, 1},
    {laterId(816), 1, 0},
    {laterId(817), 1, 1},
    {laterId(822), 1, 1},
    {laterId(824), 1, 1},
    {laterId(829), 1, 0},
    {laterId(835), 1, 0},
    {laterId(836), 1, 0},
    {laterId(894), 1, 0},
    {laterId(896), 1, 0},
    {laterId(910), 1, 0},
    // Their variants the parallel and random tables pick: second stand, waits, walk, run, back steps.
    {laterId(820), 1, 1},
    {laterId(823), 1, 1},
    {laterId(827), 1, 1},
    {laterId(830), 1, 0},
    {laterId(831), 1, 0},
    {laterId(832), 1, 0},
    {laterId(911), 1, 0},
    {laterId(912), 1, 0},
    // The kidnap: the carry stand and walk (looping), the grab and its ends, the sink, the rise
    // out of a shadow hole.
    {laterId(916), 1, -1, -1, -1, -1},
    {laterId(917), 1, -1, -1, -1, -1},
    {laterId(925), 0, -1, -1, -1, -1},
    {laterId(926), 0, -1, -1, -1, -1},
    {laterId(927), 0, -1, -1, -1, -1},
    {laterId(932), 0, -1, -1, -1, -1},
    {laterId(935), 0, -1, -1, -1, -1},
    {laterId(936), 0, -1, -1, -1, -1},
    {laterId(937), 0, -1, -1, -1, -1},
};

// Node-blended motions and the first row of their group.
constexpr int kNodeBlended[][2] = {{MOT_BOY_BLENDTEST1, 0}, {MOT_BOY_PICKUP_UP50, 3}};

// K is deduced from the destination, so the call works only on a real array and the size cannot be
// given wrongly; a char pointer would not compile. The transition builders below each define a
// local lambda also called put, which hides this template inside them.
template <size_t K> void put(char (&out)[K], const char* s) {
    // snprintf ends the text with a zero within K bytes and cuts what does not fit, so an overlong
    // name is shortened and cannot run over the next field. The "%s" keeps the name from being
    // read as a format. K counts bytes: full-width characters such as the one in "BOY ATTACK１"
    // take more than one in a multi-byte encoding.
    std::snprintf(out, K, "%s", s);
}

// The sample disc's motions outside the first common motion pack, first-edition ids: a stage's
// own motion (dropped at every switch) and one of the second motion pack, with the effect row
// their first trigger calls at frame 0 (-1: none).
struct StageMotion {
    // id is mapped by kindRows, unlike the ids in kPlayed, so it must be a first-edition number
    // here. effect lands in the row's first effect slot together with frame 0.
    int id, partition, effect;
};
// In the later edition the two rows are 980 and 981. The remaining motions all keep partition 1
// from defaultRow, so this list is the one place that sends a motion to another pack.
constexpr StageMotion kStageMotions[] = {{961, 4, 2}, {962, 2, -1}};

// The walks' footsteps (first-edition ids; our values): a sound at frames 2 and 12 of the
// 20-frame cycle (4000, past the sound table: the sample disc plays no such sound) and a dust effect (row 1)
// at frame 2.
constexpr int kWalks[] = {MOT_BOY_WALKLOOP, 956};
// The sound goes into the first two sound slots of each walk and the dust into its first effect
// slot. That is the same effect slot kStageMotions fills, so a motion listed in both would keep
// only the dust, whose pass runs later.
constexpr int kFootstepSound = 4000, kFootstepDust = 1;

// Builds a complete row from an id, a folder and a name, and is the starting point for every
// motion in either edition; the passes in kindRows then change single fields. id must be the
// number in the table being built and not always the first-edition one, because it is written into
// the file name.
MotionKind defaultRow(int id, Chr chr, const char* name) {
    // Clears every field first, so the flags that are not mentioned below start at 0: gravity,
    // landing_f, fall_f, enableHand, max_rotate and the rest. kindRows relies on this, as it only
    // ever switches them on. The assignments that follow are for the fields where 0 would be a
    // real value.
    MotionKind m{};
    // Both name fields get the same text, and no later pass changes either of them.
    put(m.debugname, name);
    put(m.motionName, name);
    // KEEP, ALWAYS and NULL carry C_NONE. They are ids with a meaning in the transition and blend
    // tables, not motions with data, so they get a placeholder instead of a path.
    if (chr == C_NONE) {
        put(m.filename, "NULL");
    } else {
        // The longest folder names have five letters, which makes a path of 35 characters with a
        // four-digit id, so 64 bytes leave room to spare. The text then goes through put, which
        // fits it to the size of the row's own field.
        char f[64];
        // The id is padded to four digits: demo row 961 gives
        // "object/sdf/demo/motion/mot0961.mob". Because the number follows the table, the same
        // motion has another file in each edition: the girl's first stand is mot0516 in one and
        // mot0532 in the other.
        std::snprintf(f, sizeof f, "object/sdf/%s/motion/mot%04d.mob", kChrDir[chr], id);
        put(m.filename, f);
    }
    // An entry left at zero would read as effect 0 at frame 0, which is a possible trigger:
    // kStageMotions does put one at frame 0. Both halves are therefore set to -1 in all slots, and
    // kindRows fills slot 0 for the few motions that have an effect.
    for (auto& e : m.effect) e = {-1.0f, -1};
    // The same marking for sounds. Only the walks get any, in slots 0 and 1.
    for (auto& e : m.se) e = {-1.0f, -1};
    // No pass in kindRows writes a vibration, so every motion in the table keeps these empty
    // entries.
    for (auto& e : m.vibration) e = {-1.0f, -1};
    // Frames count from 0, so "no such frame" has to lie below it. No later pass sets this field.
    m.torchOffFrame = -1.0f;
    // Only the two motions in kStageMotions are moved off this value afterwards.
    m.partition = 1;
    // Written again for the motions in kPlayed, which may choose another mode, and for those in
    // kObjectActionRows, which set 1 once more.
    m.rootUpdateMode = 1;
    m.rootAdjustAtFirstFrameWithThisNode = -1;
    // Must be set explicitly, as 0 is a valid start row in blendMotionKind: MOT_BOY_BLENDTEST1
    // uses exactly that one. Left at zero, every motion would claim that group.
    m.blendMotionID = kBlendMotionNone;
    // The ratios from here on are factors, so their neutral value is 1 and not the 0 that the
    // initializer left; zero would stop the motion or flatten its stride.
    m.speedRatio = 1.0f;
    m.slopePlaySpeedRatio = m.slopeStrideRatio = 1.0f;
    // Already 0 from the initializer; it is spelled out because this is one of the two fields
    // kPlayed exists to change.
    m.loopMode = 0;
    // Frame 0 is a real window start, as for the lever pull 228 with its window 0-20, so an unused
    // window is marked with -1. The object action pass and the scratches' pass overwrite the four
    // window fields; mirrorArea keeps its -1.
    m.mirrorArea = m.frameFlagStart = m.frameFlagEnd = m.frameFlag2Start = m.frameFlag2End = -1;
    m.keepAway = 5.0f;
    // Like the two fields on the next line, this keeps -1 in every row of the finished table, as
    // no pass touches it.
    m.mirrorStart = -1;
    m.priinputStart = m.priinputEnd = -1;
    // A factor like the ones above, so 1 leaves the speed as it is.
    m.playSpeed50 = 1.0f;
    return m;
}

// Builds the motion table on the first call and returns the same one ever after. First the rows
// are laid out for the edition with defaultRow, then the passes below change fields by id. The
// passes are ordered: the general lists come first and the special cases after them, so a special
// case survives. A new pass belongs after those whose fields it is meant to replace.
const std::array<MotionKind, kMotionKindRows>& kindRows() {
    // A function-local static is initialised once, even if several threads arrive together, and
    // the lambda runs only then. What is stored is a pointer to a table reached through const, so
    // callers cannot change rows by way of the result.
    static const auto* t = [] {
        // Nothing deletes this array, so references to it hold until the program ends, also for
        // code that runs during shutdown. A new expression without an initializer leaves plain
        // members unset, so each row has to be assigned before a pass edits it.
        auto* r = new std::array<MotionKind, kMotionKindRows>;
        // A lambda that is not a template compiles both branches whatever kLater is, so the two
        // must stay valid in either edition although one of them is left out of the program.
        if constexpr (kLater) {
            // Gives every row a defined value before the slices are copied, so a row that no slice
            // and no filler range reaches would be all zeros and not random bytes.
            for (int id = 0; id < kMotionKindRows; id++) (*r)[size_t(id)] = MotionKind{};
            // The slice has to be bound by reference. The next lines compare its address with the
            // last array element and read the element behind it; with a copy, both would look at a
            // local variable instead of the array.
            for (const Slice& s : kLaterSlices) {
                // Where the next slice starts in the later numbering, or the table's end for the
                // last one. For the girl's slice that is 815 + 19 = 834, while her own rows stop
                // before 815 + 16 = 831. The test for the last slice comes first because there is
                // no element behind it to read.
                const int nextFirst = &s == &kLaterSlices[std::size(kLaterSlices) - 1]
                                          ? kMotionKindRows
                                          : (&s)[1].first + (&s)[1].shift;
                // id runs in first-edition numbers and is the index into kMotionNames, while the
                // row and its file name use id + s.shift. So the row named "GIRL FALL", 572, is
                // written at 588 with the file mot0588.
                for (int id = s.first; id < s.end; id++)
                    (*r)[size_t(id + s.shift)] =
                        defaultRow(id + s.shift, kMotionNames[id].chr, kMotionNames[id].name);
                // Fills the gap behind the slice. id is already a later number here, and n counts
                // the filler rows of this slice from 0. After the girl's slice id goes 831, 832,
                // 833 and n goes 0, 1, 2. Where two slices touch, as the queen's and the birds'
                // do, the loop does not run at all.
                for (int id = s.end + s.shift, n = 0; id < nextFirst; id++, n++) {
                    // Large enough for the longest prefix, the word LATER and any int. defaultRow
                    // copies the text into the row, so the local buffer may end with the loop
                    // body.
                    char name[48];
                    // The name's prefix follows the slice, but the folder does not always: filler
                    // rows behind the shadow creatures are called EN1 and are loaded from the demo
                    // folder, as the call below swaps C_ENEMY for C_DEMO. The sixteen rows behind
                    // the boy's become "BOY LATER0" to "BOY LATER15" in his own folder.
                    std::snprintf(name, sizeof name, "%s LATER%d",
                                  s.chr == C_BOY     ? "BOY"
                                  : s.chr == C_GIRL  ? "GIRL"
                                  : s.chr == C_ENEMY ? "EN1"
                                                     : "D",
                                  n);
                    (*r)[size_t(id)] = defaultRow(id, s.chr == C_ENEMY ? C_DEMO : s.chr, name);
                }
            }
        } else {
            // In the first edition the id is at once the row, the position in kMotionNames and the
            // number in the file name. kMotionKindRows must therefore not exceed the 1121 names,
            // or this would read past the list.
            for (int id = 0; id < kMotionKindRows; id++)
                (*r)[size_t(id)] = defaultRow(id, kMotionNames[id].chr, kMotionNames[id].name);
        }
        // Has to come after the rows are laid out, since defaultRow would set both fields back. It
        // runs before the object actions, which would win for an id that stood in both lists.
        for (const Played& p : kPlayed) {
            (*r)[size_t(p.id)].rootUpdateMode = p.mode;
            (*r)[size_t(p.id)].loopMode = p.loop;
        }
        // The second number is a row of blendMotionKind, where the group begins; it is read on
        // from there to the closing row. Group 0 covers rows 0 to 2 and the other one starts at 3,
        // so adding a member to the first group means changing the 3 as well.
        for (auto [id, group] : kNodeBlended) (*r)[size_t(id)].blendMotionID = group;
        // This pass writes all six fields for each of its rows, whatever they held before,
        // including the root mode and both windows. A motion with a mode of its own, such as a
        // climb, would lose it by being added to this list.
        for (const ObjectActionRow& o : kObjectActionRows) {
            MotionKind& k = (*r)[size_t(o.id)];
            k.rootUpdateMode = 1;
            k.loopMode = o.loop;
            // Two assignments joined by a comma on each of these lines. A -1 in the list is copied
            // like any other number, so it also clears a window that an earlier pass might have
            // set.
            k.frameFlagStart = o.f1s, k.frameFlagEnd = o.f1e;
            k.frameFlag2Start = o.f2s, k.frameFlag2End = o.f2e;
        }
        (*r)[size_t(MOT_DEMO_SWING)].weaponBlur = 1; // a held weapon leaves its trail
        // The boy's stands, walks and runs: turning speed, falls and landings, hands; the walks
        // and runs say so to the act code.
        for (int id : {MOT_BOY_STAND, MOT_BOY_STAND2, kBoyStand3, MOT_BOY_WALKLOOP, kBoyWalkNoWeapon,
                       MOT_BOY_RUNSTART, kBoyRunStartNoWeapon, MOT_BOY_RUNLOOP, kBoyRunNoWeapon}) {
            // A reference, so the edits go into the table; a plain copy would be changed and
            // thrown away.
            MotionKind& k = (*r)[size_t(id)];
            // The same turning value that the overlays, the girl's rows and the creatures' moving
            // rows get below. Motions outside those passes keep the 0 from defaultRow.
            k.max_rotate = 6;
            // The walks and stands can thus both run off an edge and take a landing, and allow
            // hand holding. The three fields are set together here, while the airborne motions
            // below get them one at a time because they need different combinations.
            k.fall_f = k.landing_f = k.enableHand = 1;
            // The second test is a range and leans on the numbering: the ids from the run start up
            // to 15 are the two run starts and the two run loops. It can be that loose because
            // only the nine listed ids reach it. So 4 gives 1, 13 gives 2 and the stand 2 gives 0;
            // an id added to the list needs a look at this expression.
            k.motionTypeInAct = id == MOT_BOY_WALKLOOP || id == kBoyWalkNoWeapon  ? 1
                                : id >= MOT_BOY_RUNSTART && id <= kBoyRunNoWeapon ? 2
                                                                                  : 0;
        }
        // An overlay replaces a stand, walk or run while it plays, so it gets the same flags as
        // the motion it stands in for. Without them the boy would, for example, lose the joined
        // hands or the fall at an edge while he calls.
        for (auto [id, type] : kBoyOverlays) {
            MotionKind& k = (*r)[size_t(id)];
            k.max_rotate = 6;
            k.fall_f = k.landing_f = k.enableHand = 1;
            // The pairs are stored as int, and the field is unsigned, hence the cast; the list
            // holds just 0, 1 and 2. For 489, a call on the run, the value is 2, the same as for
            // the run loop itself.
            k.motionTypeInAct = uint32_t(type);
        }
        // The girl's rows: turning speed and hands; her first stand does not move to the hand.
        for (int id = 516; id <= 589; id++) {
            // Both bounds count, so 74 rows are touched, 516 to 589, and in the later edition 532
            // to 605. The loop counts in first-edition ids and maps each one; all of them lie in
            // the girl's slice. The range takes in her sitting, climbing and falling motions too,
            // not just the gaits.
            MotionKind& k = (*r)[size_t(laterId(id))];
            k.max_rotate = 6;
            // Set for the whole range, the fall included. Her hand climb, MOT_GIRL_HAND_HANGUP100,
            // lies outside the range and gets the flag from the pull-up's list that follows.
            k.enableHand = 1;
        }
        (*r)[size_t(MOT_GIRL_STAND)].cannot_move = 1;
        // The pull-up's motions keep the hands joined.
        for (int id : {MOT_BOY_PULLUP_TURN180, MOT_BOY_PULLUP100_READYLOOP, MOT_BOY_PULLUP100,
                       MOT_GIRL_PAIRREADY_WALK, MOT_GIRL_HAND_HANGUP100})
            (*r)[size_t(id)].enableHand = 1;
        // In the air: a landing ends them, the falls (and the jump off the chain, from the swing)
        // fall under gravity, the leap follows its root's height over the ground it left; the falls
        // and landings can fall off an edge; the boy's leap reaches for chains.
        for (int id : {MOT_BOY_JUMPSTART, kBoyJumpFall, MOT_BOY_FALL, kBoyFallLoop, kBoyChainJump, kGirlFall})
            (*r)[size_t(id)].landing_f = 1;
        // The leap, MOT_BOY_JUMPSTART, is in the list before this one and missing here on purpose
        // of its data: it follows its root's height, and gravity on top would pull it down twice.
        // The jump off the chain has no such height to follow and is included.
        for (int id : {kBoyJumpFall, MOT_BOY_FALL, kBoyFallLoop, kBoyChainJump, kGirlFall})
            (*r)[size_t(id)].gravity = 1;
        // The landings are here because the boy or girl can come down at an edge and go over it
        // while the landing plays. The jump off the chain is not here; it only gets the landing
        // and gravity flags.
        for (int id : {kBoyJumpFall, MOT_BOY_FALL, kBoyFallLoop, kGirlFall, kBoyJumpLand, kGirlLandStand})
            (*r)[size_t(id)].fall_f = 1;
        // The two landings take landing_f as well, so together with the line above they carry both
        // flags, but no gravity.
        for (int id : {kBoyJumpLand, kGirlLandStand}) (*r)[size_t(id)].landing_f = 1;
        (*r)[size_t(MOT_BOY_JUMPSTART)].chainRange = 1;
        // The shadow creatures: turning speed; the stand, walk and look-around turn to the boy while
        // they wait; the scratches strike in their first window and turn to the opponent in the second.
        for (int id :
             {815, 817, 820, 822, 823, 824, 827, 829, 830, 831, 832, 835, 836, 894, 896, 910, 911, 912})
            (*r)[size_t(laterId(id))].max_rotate = 6;
        // The runs 824 and 827 get the turning speed in the pass above and are left out here, as
        // are the half turns, scratches and back steps, so the waiting turn applies to standing
        // and walking creatures alone.
        for (int id : {815, 820, 822, 823, 829, 830, 831, 832}) (*r)[size_t(laterId(id))].isEnemyAwait = 1;
        // The kidnap's motions carry the girl; the carry turns like the walk.
        for (int id : {916, 917, 925, 926, 927, 932}) (*r)[size_t(laterId(id))].enableCarry = 1;
        // The carry stand, the carry walk and the grab can still turn. The two lift motions 926
        // and 927 and the sink 932 keep 0 from defaultRow although they carry the girl too, so a
        // creature does not steer during those.
        for (int id : {916, 917, 925}) (*r)[size_t(laterId(id))].max_rotate = 6;
        // By number the windows look reversed: the second one, 0-6, comes first in time and the
        // first one, 6-12, follows. The creature turns to its opponent in the opening frames and
        // strikes afterwards, so the blow goes where it was facing at the end of the turn.
        for (int id : {894, 896}) {
            MotionKind& k = (*r)[size_t(laterId(id))];
            // These four lines must stay behind the object action pass, which also writes the
            // scratches' window fields; moved in front of it they would be overwritten.
            k.frameFlagStart = 6;
            k.frameFlagEnd = 12;
            k.frameFlag2Start = 0;
            k.frameFlag2End = 6;
        }
        // Her walks and runs take the attract pace.
        for (int id : {530, 531, 536, 537, 538}) (*r)[size_t(laterId(id))].attractSpeedChange = 1;
        // The rows already exist with their names and paths, and only the pack and the first
        // effect slot change. In the later edition laterId sends 961 to 980, whose path was built
        // from 980 as well.
        for (const StageMotion& m : kStageMotions) {
            MotionKind& k = (*r)[size_t(laterId(m.id))];
            k.partition = m.partition;
            // For the motion with effect -1 this stores frame 0 with no effect. The id and not the
            // frame therefore tells whether the slot is in use, and a reader that looked at the
            // frame alone would take it for a trigger.
            k.effect[0] = {0.0f, m.effect};
        }
        // The boy's walk passes through laterId unchanged, and 956 becomes 975 in the later
        // edition. Mapping both keeps the loop uniform, and it is correct only while the boy's
        // shift is 0, because MOT_BOY_WALKLOOP is a finished id already.
        for (int id : kWalks) {
            MotionKind& k = (*r)[size_t(laterId(id))];
            // With a cycle of 20 frames, the sounds at 2 and 12 are half a cycle apart, one for
            // each foot. A walk with another length would need other frames to stay even.
            k.se[0] = {2.0f, kFootstepSound};
            k.se[1] = {12.0f, kFootstepSound};
            // Dust comes with one of the two steps only; a second puff at frame 12 would need
            // another effect slot, as slot 0 is taken here.
            k.effect[0] = {2.0f, kFootstepDust};
        }
        // The lambda hands over the writable pointer, and it turns into a pointer to const when it
        // is stored in t. After this return no code in this file changes a motion row.
        return r;
    }();
    // Returns a reference to the one table, so calling this again costs a check of the static and
    // copies nothing.
    return *t;
}

// Requests the later edition inserts before the parallel request.
constexpr int kLaterRequestsAt = 224, kLaterRequests = 45;

// Spreads the first edition's request names over the edition's numbering. Later rows 0 to 223 keep
// their names, 224 to 268 are the 45 inserted ones, and from 269 on the names continue with the
// first edition's 224.
std::array<MotionOriKind, kMotionOriKindRows> oriRows() {
    // Starting from zeroed rows means that an inserted row has nothing in it but the name printed
    // below.
    std::array<MotionOriKind, kMotionOriKindRows> r{};
    for (int i = 0; i < kMotionOriKindRows; i++) {
        // The position in kOriNames that this row takes its name from, or -1 for an inserted row.
        // Without kLater it stays equal to i, so kMotionOriKindRows may then not exceed the 282
        // names.
        int first = i;
        // In the later edition i = 269 gives 269 - 45 = 224, "TO PARALLEL", i = 230 gives -1, and
        // i = 223 falls through both tests and stays 223. The higher bound has to be tested first,
        // since those rows also pass the lower one.
        if constexpr (kLater) {
            if (i >= kLaterRequestsAt + kLaterRequests)
                first = i - kLaterRequests;
            else if (i >= kLaterRequestsAt)
                first = -1;
        }
        // Inserted rows are numbered from 0: row 224 is "TO LATER0" and row 268 "TO LATER44". The
        // print is limited to the size of the row's name field.
        if (first >= 0)
            r[size_t(i)] = kOriNames[first];
        else
            std::snprintf(r[size_t(i)].name, sizeof r[size_t(i)].name, "TO LATER%d", i - kLaterRequestsAt);
    }
    // Returned by value into a constant at the end of the file, so unlike the motion table this
    // one is no shared static of the function.
    return r;
}

// The girl's left half turn and the turn requests (the same ids in both editions).
constexpr int kGirlTurn180L = laterId(527);
// Written as bare numbers because they lie below 224, where the later edition inserts its
// requests. The same holds for the request constants that follow, the highest of which is 222. A
// request from 224 up has another number in each edition and could not be written this way.
constexpr int kToTurnR = 188, kToTurnL = 189, kToTurnRHide = 190, kToTurnLHide = 191, kToTurnEnd = 192;
// The requests of the actions on the world objects (the same ids in both editions).
constexpr int kToSofa = 59, kToSofaSleep = 60, kToSofaWakeup = 61, kToStageStartSofa = 222,
              kToFloorLever = 68, kToPullLever = 70, kToFront = 135, kToBack = 136, kToLoop = 139,
              kToHoldBox = 142;
// Her failed pull (the same id in both editions).
constexpr int kToBereleaseS = 99;

// The requests of the jumps, falls and chain (the same ids in both editions).
constexpr int kToShortLanding = 4, kToJump = 21, kToRopeHand = 73, kToRope = 74, kToUp = 133, kToDown = 134,
              kToSwingStart = 168, kToRopeSFront = 169, kToRopeSBack = 170, kToRopeBFront = 171,
              kToRopeBBack = 172;

// The shadow creatures' motions on the sample disc and the requests of their rows.
constexpr int kEnStand = laterId(815), kEnFlyStart = laterId(816), kEnFly = laterId(817),
              kEnWalk = laterId(822), kEnRun = laterId(824), kEnLookAround = laterId(829),
              kEnTurnR = laterId(835), kEnTurnL = laterId(836), kEnScratch1 = laterId(894),
              kEnScratch2 = laterId(896), kEnDodgeB = laterId(910), kEnDie = laterId(888),
              kEnDown = laterId(889);
// kToAttack is shared: it starts the boy's first swing in rows 383 and 384 and the creatures'
// first scratch in enemyRows. A request says what is wanted, and the current motion of the row
// decides whose answer it is.
constexpr int kToFly = 19, kToDodgeB = 27, kToAttack = 37, kToAttack2 = 38, kToLookAround = 46;
// The hits from the front, back, right and left, the knock-down and death, and the enemy's
// flinch of each side.
constexpr int kToDamage[4] = {119, 120, 121, 122}, kToDamageDown = 124, kToDie = 125;
// Runs parallel to kToDamage: index 0 is the front, 1 the back, 2 the right and 3 the left in both
// arrays, and enemyRows pairs them by that index. The steps of two leave room for each side's
// second form at id + 1, which enemyRows also relies on.
constexpr int kEnDamage[4] = {laterId(880), laterId(882), laterId(884), laterId(886)};
// The kidnap's motions and requests (the same request ids in both editions).
constexpr int kEnCarryLoop = laterId(916), kEnCarryWalk = laterId(917), kEnHug = laterId(925),
              kEnHugFront = laterId(926), kEnHugBack = laterId(927), kEnSinkE = laterId(932),
              kEnStart = laterId(935);
// All but the first are answered in enemyRows. kToFallFromCarry belongs to the girl and leads her
// into her fall in row 1305, whatever she is playing when the carrier lets go.
constexpr int kToFallFromCarry = 105, kToMatowari = 193, kToMatowariFail = 194, kToHikizuri = 195,
              kToStandCr = 198, kToStandCrBack = 199, kToStageStartCr = 219, kToRevive = 128;
// The boy's weapon requests (the same ids in both editions).
constexpr int kToTakeWeapon = 34, kToTakeWeapon2 = 35, kToAttackFail = 43;

// The transition rows the game text gives: {current, orient, next, delay, interp}.
struct OrientRow {
    // The row is named explicitly, so groups can sit far apart with gaps between them. A gap
    // matters: 1240 to 1258 are given nowhere and stay at kNeverShifts, inside the range the
    // idling process uses.
    int row;
    MotionOrient o;
};
// A delay of 0 changes at once, -1 waits for the end of the current motion, and the few 4s hold it
// for a while first. Standing and asked to run, the boy gets row 11 at once into the run start,
// then row 19 at its end into the loop, then row 18, which keeps the loop. A pair of motion and
// request without a row here has no answer, so a new motion needs a way out for each request that
// can reach it.
constexpr OrientRow kOrientGiven[] = {
    {0, {MOT_BOY_STAND, MOTORI_TO_PLAY7, MOT_BOY_F_DMG2_START, 0, 0, 0}},
    {1, {MOT_BOY_F_DMG2_START, MOTORI_TO_PLAY7, MOT_BOY_STAND, -1, 0, 0}},
    {10, {MOT_BOY_STAND, MOTORI_TO_STAND, MOTION_KEEP, -1, -1, 0}},
    {11, {MOT_BOY_STAND, MOTORI_TO_RUN, MOT_BOY_RUNSTART, 0, 6, 0}},
    {12, {MOT_BOY_STAND, MOTORI_TO_WALK, MOT_BOY_WALKLOOP, 0, 10, 0}},
    // The boy's walk and run (ours): out of the walk, the run start into the loop at its end, the
    // loops keeping themselves.
    {13, {MOT_BOY_WALKLOOP, MOTORI_TO_STAND, MOT_BOY_STAND, 0, 10, 0}},
    {14, {MOT_BOY_WALKLOOP, MOTORI_TO_RUN, MOT_BOY_RUNLOOP, 0, 10, 0}},
    {15, {MOT_BOY_WALKLOOP, MOTORI_TO_WALK, MOTION_KEEP, -1, -1, 0}},
    {16, {MOT_BOY_RUNLOOP, MOTORI_TO_WALK, MOT_BOY_WALKLOOP, 0, 10, 0}},
    {17, {MOT_BOY_RUNLOOP, MOTORI_TO_STAND, MOT_BOY_STAND, 0, 10, 0}},
    {18, {MOT_BOY_RUNLOOP, MOTORI_TO_RUN, MOTION_KEEP, -1, -1, 0}},
    {19, {MOT_BOY_RUNSTART, MOTORI_TO_RUN, MOT_BOY_RUNLOOP, -1, 3, 0}},
    {20, {MOT_BOY_RUNSTART, MOTORI_TO_WALK, MOT_BOY_WALKLOOP, 0, 10, 0}},
    {21, {MOT_BOY_RUNSTART, MOTORI_TO_STAND, MOT_BOY_STAND, 0, 10, 0}},
    // His climbs (ours): onto the step and the ledge from the stand and the walk, and back to the
    // stand at the climb's end.
    {30, {MOT_BOY_STAND, MOTORI_TO_UP50, MOT_BOY_UP50, 0, 6, 0}},
    {31, {MOT_BOY_WALKLOOP, MOTORI_TO_UP50, MOT_BOY_UP50, 0, 6, 0}},
    {32, {MOT_BOY_STAND, MOTORI_TO_UP100, MOT_BOY_UP100, 0, 6, 0}},
    {33, {MOT_BOY_WALKLOOP, MOTORI_TO_UP100, MOT_BOY_UP100, 0, 6, 0}},
    {34, {MOT_BOY_UP50, MOTORI_TO_STAND, MOT_BOY_STAND, -1, 6, 0}},
    {35, {MOT_BOY_UP100, MOTORI_TO_STAND, MOT_BOY_STAND, -1, 6, 0}},
    // His idle (ours): into it from the stand, out of it by the movement requests, and on to the
    // next idle at its end; the idling process points them at the motions it plays.
    {43, {MOT_BOY_STAND, MOTORI_TO_IDLE, MOT_BOY_STAND2, 0, 10, 0}},
    {44, {MOT_BOY_STAND2, MOTORI_TO_STAND, MOT_BOY_STAND, 0, 10, 0}},
    {45, {MOT_BOY_STAND2, MOTORI_TO_WALK, MOT_BOY_WALKLOOP, 0, 10, 0}},
    {46, {MOT_BOY_STAND2, MOTORI_TO_RUN, MOT_BOY_RUNSTART, 0, 6, 0}},
    {47, {MOT_BOY_STAND2, MOTORI_TO_IDLECANCEL, MOT_BOY_STAND, 0, 10, 0}},
    {77, {MOT_BOY_STAND2, MOTORI_TO_IDLE, MOT_BOY_STAND, -1, 10, 0}},
    // His pull-up of the girl (ours): from the stand, walk and run into the ready loop, back to the
    // stand on an error; the pull, and at its end the stand, walk or run, or a turn request's half turn.
    {300, {MOT_BOY_STAND, MOTORI_TO_PULLUP100_READY, MOT_BOY_PULLUP100_READYLOOP, 0, 10, 0}},
    {301, {MOT_BOY_WALKLOOP, MOTORI_TO_PULLUP100_READY, MOT_BOY_PULLUP100_READYLOOP, 0, 10, 0}},
    {302, {MOT_BOY_RUNLOOP, MOTORI_TO_PULLUP100_READY, MOT_BOY_PULLUP100_READYLOOP, 0, 10, 0}},
    {303, {MOT_BOY_RUNSTART, MOTORI_TO_PULLUP100_READY, MOT_BOY_PULLUP100_READYLOOP, 0, 10, 0}},
    {304, {MOT_BOY_PULLUP100_READYLOOP, MOTORI_TO_STAND, MOT_BOY_STAND, 0, 10, 0}},
    {305, {MOT_BOY_PULLUP100_READYLOOP, MOTORI_TO_PULLUP100_READY, MOTION_KEEP, -1, -1, 0}},
    {306, {MOT_BOY_PULLUP100_READYLOOP, MOTORI_TO_PULLUP100, MOT_BOY_PULLUP100, 0, 6, 0}},
    {307, {MOT_BOY_PULLUP100, MOTORI_TO_STAND, MOT_BOY_STAND, -1, 10, 0}},
    {308, {MOT_BOY_PULLUP100, MOTORI_TO_WALK, MOT_BOY_WALKLOOP, -1, 10, 0}},
    {309, {MOT_BOY_PULLUP100, MOTORI_TO_RUN, MOT_BOY_RUNSTART, -1, 6, 0}},
    {310, {MOT_BOY_PULLUP100, MOTORI_TO_RELEASE, MOT_BOY_STAND, 0, 10, 0}},
    {311, {MOT_BOY_PULLUP100, kToTurnR, MOT_BOY_PULLUP_TURN180, -1, 6, 0}},
    {312, {MOT_BOY_PULLUP100, kToTurnL, MOT_BOY_PULLUP_TURN180, -1, 6, 0}},
    {313, {MOT_BOY_PULLUP_TURN180, kToTurnEnd, MOT_BOY_STAND, -1, 10, 0}},
    {314, {MOT_BOY_PULLUP_TURN180, MOTORI_TO_STAND, MOT_BOY_STAND, -1, 10, 0}},
    {315, {MOT_BOY_PULLUP_TURN180, MOTORI_TO_WALK, MOT_BOY_WALKLOOP, -1, 10, 0}},
    {1168, {MOTION_ALWAYS, MOTORI_TO_FALL, MOT_BOY_FALL, 0, 0, 0}},
    // His weapon (ours): the swap, the bare-handed pick-up and the first swing from the stand
    // and the walk, the bounce from the swing, each back to the stand at its end.
    {380, {MOT_BOY_STAND, kToTakeWeapon, kBoyTakeWeapon, 0, 6, 0}},
    {381, {MOT_BOY_WALKLOOP, kToTakeWeapon, kBoyTakeWeapon, 0, 6, 0}},
    {382, {kBoyTakeWeapon, MOTORI_TO_STAND, MOT_BOY_STAND, -1, 6, 0}},
    {383, {MOT_BOY_STAND, kToAttack, kBoyAttack1, 0, 3, 0}},
    {384, {MOT_BOY_WALKLOOP, kToAttack, kBoyAttack1, 0, 3, 0}},
    {385, {kBoyAttack1, MOTORI_TO_STAND, MOT_BOY_STAND, -1, 6, 0}},
    {386, {kBoyAttack1, kToAttackFail, kBoyAttack1Hit, 0, 3, 0}},
    {387, {kBoyAttack1Hit, MOTORI_TO_STAND, MOT_BOY_STAND, -1, 6, 0}},
    {388, {MOT_BOY_STAND, kToTakeWeapon2, kBoyTakeWeapon2, 0, 6, 0}},
    {389, {MOT_BOY_WALKLOOP, kToTakeWeapon2, kBoyTakeWeapon2, 0, 6, 0}},
    {390, {kBoyTakeWeapon2, MOTORI_TO_STAND, MOT_BOY_STAND, -1, 6, 0}},
    // His jump (ours): from the stand, walk and run the leap, at its end the fall loop, landed
    // the landing and at its end the stand (or at once the walk and the run); the leap lands only
    // once it falls.
    {100, {MOT_BOY_STAND, kToJump, MOT_BOY_JUMPSTART, 0, 6, 0}},
    {101, {MOT_BOY_WALKLOOP, kToJump, MOT_BOY_JUMPSTART, 0, 6, 0}},
    {102, {MOT_BOY_RUNLOOP, kToJump, MOT_BOY_JUMPSTART, 0, 6, 0}},
    {103, {MOT_BOY_RUNSTART, kToJump, MOT_BOY_JUMPSTART, 0, 6, 0}},
    {104, {MOT_BOY_JUMPSTART, kToJump, kBoyJumpFall, -1, 3, 0}},
    {106, {kBoyJumpFall, MOTORI_TO_STAND, kBoyJumpLand, 0, 3, 0}},
    {107, {kBoyJumpLand, MOTORI_TO_STAND, MOT_BOY_STAND, -1, 6, 0}},
    {108, {kBoyJumpLand, MOTORI_TO_WALK, MOT_BOY_WALKLOOP, 4, 6, 0}},
    {109, {kBoyJumpLand, MOTORI_TO_RUN, MOT_BOY_RUNLOOP, 4, 6, 0}},
    // His fall (ours): into its loop at its end, which keeps itself, landed (short or not) the
    // landing.
    {110, {MOT_BOY_FALL, MOTORI_TO_FALL, kBoyFallLoop, -1, 3, 0}},
    {111, {MOT_BOY_FALL, MOTORI_TO_STAND, kBoyJumpLand, 0, 3, 0}},
    {112, {kBoyFallLoop, MOTORI_TO_STAND, kBoyJumpLand, 0, 3, 0}},
    {113, {MOT_BOY_FALL, kToShortLanding, kBoyJumpLand, 0, 3, 0}},
    {114, {kBoyFallLoop, kToShortLanding, kBoyJumpLand, 0, 3, 0}},
    {115, {kBoyFallLoop, MOTORI_TO_FALL, MOTION_KEEP, -1, -1, 0}},
    // The catch of a chain from the leap and the falls (ours), then the hang at its end.
    {120, {MOT_BOY_JUMPSTART, kToRope, kBoyChainHoldJump, 4, 4, 0}},
    {121, {MOT_BOY_JUMPSTART, kToRopeHand, kBoyChainHoldJump, 4, 4, 0}},
    {122, {kBoyJumpFall, kToRope, kBoyChainHoldJump, 0, 4, 0}},
    {123, {kBoyJumpFall, kToRopeHand, kBoyChainHoldJump, 0, 4, 0}},
    {124, {MOT_BOY_FALL, kToRope, kBoyChainHoldJump, 0, 4, 0}},
    {125, {MOT_BOY_FALL, kToRopeHand, kBoyChainHoldJump, 0, 4, 0}},
    {126, {kBoyFallLoop, kToRope, kBoyChainHoldJump, 0, 4, 0}},
    {127, {kBoyFallLoop, kToRopeHand, kBoyChainHoldJump, 0, 4, 0}},
    {128, {kBoyChainHoldJump, kToRope, MOT_BOY_CHAIN_LOOP, -1, 6, 0}},
    {129, {kBoyChainHoldJump, kToRopeHand, MOT_BOY_CHAIN_LOOP, -1, 6, 0}},
    {130, {kBoyChainHoldJump, kToLoop, MOT_BOY_CHAIN_LOOP, -1, 6, 0}},
    // Up and down the chain (ours): the two halves of a climb in turn while asked, the hang
    // when no longer asked.
    {140, {MOT_BOY_CHAIN_LOOP, kToUp, kBoyChainUp, 0, 6, 0}},
    {141, {kBoyChainUp, kToUp, kBoyChainUpEnd, -1, 3, 0}},
    {142, {kBoyChainUpEnd, kToUp, kBoyChainUp, -1, 3, 0}},
    {143, {kBoyChainUp, kToLoop, MOT_BOY_CHAIN_LOOP, -1, 6, 0}},
    {144, {kBoyChainUpEnd, kToLoop, MOT_BOY_CHAIN_LOOP, -1, 6, 0}},
    {145, {MOT_BOY_CHAIN_LOOP, kToDown, kBoyChainDownStart, 0, 6, 0}},
    {146, {kBoyChainDownStart, kToDown, kBoyChainDownEnd, -1, 3, 0}},
    {147, {kBoyChainDownEnd, kToDown, kBoyChainDownStart, -1, 3, 0}},
    {148, {kBoyChainDownStart, kToLoop, MOT_BOY_CHAIN_LOOP, -1, 6, 0}},
    {149, {kBoyChainDownEnd, kToLoop, MOT_BOY_CHAIN_LOOP, -1, 6, 0}},
    // The swing (ours): its start, at the start's end the first swing, then the small and big
    // swings front and back as the chain asks, the hang when the swing dies down.
    {150, {MOT_BOY_CHAIN_LOOP, kToSwingStart, MOT_BOY_CHAIN_SWINGSTART, 0, 6, 0}},
    {151, {MOT_BOY_CHAIN_SWINGSTART, kToSwingStart, kBoyChainSwingFirst, -1, 6, 0}},
    {152, {kBoyChainSwingFirst, kToRopeSFront, kBoyChainSwing1F, -1, 6, 0}},
    {153, {kBoyChainSwingFirst, kToRopeSBack, kBoyChainSwing1B, -1, 6, 0}},
    {154, {kBoyChainSwing1F, kToRopeSBack, kBoyChainSwing1B, -1, 4, 0}},
    {155, {kBoyChainSwing1B, kToRopeSFront, kBoyChainSwing1F, -1, 4, 0}},
    {156, {kBoyChainSwing1F, kToRopeBFront, kBoyChainSwing2F, -1, 4, 0}},
    {157, {kBoyChainSwing1B, kToRopeBBack, kBoyChainSwing2B, -1, 4, 0}},
    {158, {kBoyChainSwing2F, kToRopeBBack, kBoyChainSwing2B, -1, 4, 0}},
    {159, {kBoyChainSwing2B, kToRopeBFront, kBoyChainSwing2F, -1, 4, 0}},
    {160, {kBoyChainSwing2F, kToRopeSFront, kBoyChainSwing1F, -1, 4, 0}},
    {161, {kBoyChainSwing2B, kToRopeSBack, kBoyChainSwing1B, -1, 4, 0}},
    {162, {kBoyChainSwingFirst, kToLoop, MOT_BOY_CHAIN_LOOP, -1, 10, 0}},
    {163, {kBoyChainSwing1F, kToLoop, MOT_BOY_CHAIN_LOOP, -1, 10, 0}},
    {164, {kBoyChainSwing1B, kToLoop, MOT_BOY_CHAIN_LOOP, -1, 10, 0}},
    {165, {kBoyChainSwing2F, kToLoop, MOT_BOY_CHAIN_LOOP, -1, 10, 0}},
    {166, {kBoyChainSwing2B, kToLoop, MOT_BOY_CHAIN_LOOP, -1, 10, 0}},
    // Off the chain (ours): the jump-off from the hang and the swings, at its end the fall loop,
    // landed the landing.
    {170, {MOT_BOY_CHAIN_LOOP, kToJump, kBoyChainJump, 0, 3, 0}},
    {171, {kBoyChainSwingFirst, kToJump, kBoyChainJump, 0, 3, 0}},
    {172, {kBoyChainSwing1F, kToJump, kBoyChainJump, 0, 3, 0}},
    {173, {kBoyChainSwing1B, kToJump, kBoyChainJump, 0, 3, 0}},
    {174, {kBoyChainSwing2F, kToJump, kBoyChainJump, 0, 3, 0}},
    {175, {kBoyChainSwing2B, kToJump, kBoyChainJump, 0, 3, 0}},
    {176, {kBoyChainJump, kToJump, kBoyJumpFall, -1, 3, 0}},
    {177, {kBoyChainJump, MOTORI_TO_STAND, kBoyJumpLand, 0, 3, 0}},
    // The girl's fall (ours): from any motion of hers into its loop, landed the landing, at its end
    // the stand.
    {1300, {MOTION_ALWAYS, MOTORI_TO_FALL, kGirlFall, 0, 3, 0}},
    {1301, {kGirlFall, MOTORI_TO_STAND, kGirlLandStand, 0, 3, 0}},
    {1302, {kGirlFall, kToShortLanding, kGirlLandStand, 0, 3, 0}},
    {1303, {kGirlLandStand, MOTORI_TO_STAND, MOT_GIRL_STAND, -1, 6, 0}},
    {1304, {kGirlFall, MOTORI_TO_FALL, MOTION_KEEP, -1, -1, 0}},
    // Dropped by her carrier: from any motion into the fall.
    {1305, {MOTION_ALWAYS, kToFallFromCarry, kGirlFall, 0, 3, 0}},
    // The girl's stand, walk, run, hand walk and hand run (ours, her slice): among each other,
    // each keeping itself.
    {1200, {MOT_GIRL_STAND, MOTORI_TO_STAND, MOTION_KEEP, -1, -1, 0}},
    {1201, {MOT_GIRL_STAND, MOTORI_TO_WALK, MOT_GIRL_WALKLOOP, 0, 10, 0}},
    {1202, {MOT_GIRL_STAND, MOTORI_TO_RUN, MOT_GIRL_RUNLOOP, 0, 6, 0}},
    {1203, {MOT_GIRL_STAND, MOTORI_TO_WALK_HAND, MOT_GIRL_HAND_WALKLOOP, 0, 10, 0}},
    {1204, {MOT_GIRL_STAND, MOTORI_TO_RUN_HAND, MOT_GIRL_HAND_RUNLOOP, 0, 6, 0}},
    {1205, {MOT_GIRL_WALKLOOP, MOTORI_TO_STAND, MOT_GIRL_STAND, 0, 10, 0}},
    {1206, {MOT_GIRL_WALKLOOP, MOTORI_TO_WALK, MOTION_KEEP, -1, -1, 0}},
    {1207, {MOT_GIRL_WALKLOOP, MOTORI_TO_RUN, MOT_GIRL_RUNLOOP, 0, 10, 0}},
    {1208, {MOT_GIRL_WALKLOOP, MOTORI_TO_WALK_HAND, MOT_GIRL_HAND_WALKLOOP, 0, 10, 0}},
    {1209, {MOT_GIRL_WALKLOOP, MOTORI_TO_RUN_HAND, MOT_GIRL_HAND_RUNLOOP, 0, 10, 0}},
    {1210, {MOT_GIRL_RUNLOOP, MOTORI_TO_STAND, MOT_GIRL_STAND, 0, 10, 0}},
    {1211, {MOT_GIRL_RUNLOOP, MOTORI_TO_WALK, MOT_GIRL_WALKLOOP, 0, 10, 0}},
    {1212, {MOT_GIRL_RUNLOOP, MOTORI_TO_RUN, MOTION_KEEP, -1, -1, 0}},
    {1213, {MOT_GIRL_RUNLOOP, MOTORI_TO_WALK_HAND, MOT_GIRL_HAND_WALKLOOP, 0, 10, 0}},
    {1214, {MOT_GIRL_RUNLOOP, MOTORI_TO_RUN_HAND, MOT_GIRL_HAND_RUNLOOP, 0, 10, 0}},
    {1215, {MOT_GIRL_HAND_WALKLOOP, MOTORI_TO_STAND, MOT_GIRL_STAND, 0, 10, 0}},
    {1216, {MOT_GIRL_HAND_WALKLOOP, MOTORI_TO_WALK, MOT_GIRL_WALKLOOP, 0, 10, 0}},
    {1217, {MOT_GIRL_HAND_WALKLOOP, MOTORI_TO_RUN, MOT_GIRL_RUNLOOP, 0, 10, 0}},
    {1218, {MOT_GIRL_HAND_WALKLOOP, MOTORI_TO_WALK_HAND, MOTION_KEEP, -1, -1, 0}},
    {1219, {MOT_GIRL_HAND_WALKLOOP, MOTORI_TO_RUN_HAND, MOT_GIRL_HAND_RUNLOOP, 0, 10, 0}},
    {1220, {MOT_GIRL_HAND_RUNLOOP, MOTORI_TO_STAND, MOT_GIRL_STAND, 0, 10, 0}},
    {1221, {MOT_GIRL_HAND_RUNLOOP, MOTORI_TO_WALK, MOT_GIRL_WALKLOOP, 0, 10, 0}},
    {1222, {MOT_GIRL_HAND_RUNLOOP, MOTORI_TO_RUN, MOT_GIRL_RUNLOOP, 0, 10, 0}},
    {1223, {MOT_GIRL_HAND_RUNLOOP, MOTORI_TO_WALK_HAND, MOT_GIRL_HAND_WALKLOOP, 0, 10, 0}},
    {1224, {MOT_GIRL_HAND_RUNLOOP, MOTORI_TO_RUN_HAND, MOTION_KEEP, -1, -1, 0}},
    // Her half turns (ours): from the stand, walk and run into the right or left turn (its hurried
    // request too), and out of the turn by its end, the walk and the run; clear of her idle rows
    // (1233-1259), which the idling process rewrites.
    {1225, {MOT_GIRL_STAND, kToTurnR, MOT_GIRL_TURN180R, 0, 6, 0}},
    {1226, {MOT_GIRL_STAND, kToTurnL, kGirlTurn180L, 0, 6, 0}},
    {1227, {MOT_GIRL_STAND, kToTurnRHide, MOT_GIRL_TURN180R, 0, 6, 0}},
    {1228, {MOT_GIRL_STAND, kToTurnLHide, kGirlTurn180L, 0, 6, 0}},
    {1229, {MOT_GIRL_WALKLOOP, kToTurnR, MOT_GIRL_TURN180R, 0, 6, 0}},
    {1230, {MOT_GIRL_WALKLOOP, kToTurnL, kGirlTurn180L, 0, 6, 0}},
    {1231, {MOT_GIRL_WALKLOOP, kToTurnRHide, MOT_GIRL_TURN180R, 0, 6, 0}},
    {1232, {MOT_GIRL_WALKLOOP, kToTurnLHide, kGirlTurn180L, 0, 6, 0}},
    {1260, {MOT_GIRL_RUNLOOP, kToTurnR, MOT_GIRL_TURN180R, 0, 6, 0}},
    {1261, {MOT_GIRL_RUNLOOP, kToTurnL, kGirlTurn180L, 0, 6, 0}},
    {1262, {MOT_GIRL_RUNLOOP, kToTurnRHide, MOT_GIRL_TURN180R, 0, 6, 0}},
    {1263, {MOT_GIRL_RUNLOOP, kToTurnLHide, kGirlTurn180L, 0, 6, 0}},
    {1264, {MOT_GIRL_TURN180R, kToTurnEnd, MOT_GIRL_STAND, 0, 10, 0}},
    {1265, {MOT_GIRL_TURN180R, MOTORI_TO_WALK, MOT_GIRL_WALKLOOP, 0, 10, 0}},
    {1266, {MOT_GIRL_TURN180R, MOTORI_TO_RUN, MOT_GIRL_RUNLOOP, 0, 10, 0}},
    {1267, {kGirlTurn180L, kToTurnEnd, MOT_GIRL_STAND, 0, 10, 0}},
    {1268, {kGirlTurn180L, MOTORI_TO_WALK, MOT_GIRL_WALKLOOP, 0, 10, 0}},
    {1269, {kGirlTurn180L, MOTORI_TO_RUN, MOT_GIRL_RUNLOOP, 0, 10, 0}},
    // Her idle (ours): into it from the stand, out of it by the movement requests, and on to the
    // next idle at its end; the idling process points them at the motions it plays.
    {1233, {MOT_GIRL_STAND, MOTORI_TO_IDLE, laterId(517), 0, 10, 0}},
    {1234, {laterId(517), MOTORI_TO_STAND, MOT_GIRL_STAND, 0, 10, 0}},
    {1235, {laterId(517), MOTORI_TO_WALK, MOT_GIRL_WALKLOOP, 0, 10, 0}},
    {1236, {laterId(517), MOTORI_TO_RUN, MOT_GIRL_RUNLOOP, 0, 6, 0}},
    {1237, {laterId(517), MOTORI_TO_IDLECANCEL, MOT_GIRL_STAND, 0, 10, 0}},
    {1238, {laterId(517), MOTORI_TO_WALK_HAND, MOT_GIRL_HAND_WALKLOOP, 0, 10, 0}},
    {1239, {laterId(517), MOTORI_TO_RUN_HAND, MOT_GIRL_HAND_RUNLOOP, 0, 6, 0}},
    {1259, {laterId(517), MOTORI_TO_IDLE, MOT_GIRL_STAND, -1, 10, 0}},
    // The boy's box, lever and sofa (ours, rows 500-599): from his stand and walk into the hold,
    // the lever and the seat; the hold loop into a push or a pull, each push or pull on to the next
    // at its end or back into the hold; out of each to the stand.
    {500, {MOT_BOY_STAND, kToHoldBox, 173, 0, 6, 0}},
    {501, {MOT_BOY_WALKLOOP, kToHoldBox, 173, 0, 6, 0}},
    {502, {173, kToLoop, 174, -1, 6, 0}},
    {503, {173, kToFront, 177, -1, 6, 0}},
    {504, {173, kToBack, 181, -1, 6, 0}},
    {505, {174, kToLoop, MOTION_KEEP, -1, -1, 0}},
    {506, {174, kToFront, 177, 0, 6, 0}},
    {507, {174, kToBack, 181, 0, 6, 0}},
    {508, {177, kToFront, 178, -1, 0, 0}},
    {509, {178, kToFront, 177, -1, 0, 0}},
    {510, {181, kToBack, 182, -1, 0, 0}},
    {511, {182, kToBack, 181, -1, 0, 0}},
    {512, {177, kToLoop, 174, -1, 6, 0}},
    {513, {178, kToLoop, 174, -1, 6, 0}},
    {514, {181, kToLoop, 174, -1, 6, 0}},
    {515, {182, kToLoop, 174, -1, 6, 0}},
    {516, {173, MOTORI_TO_STAND, MOT_BOY_STAND, 0, 10, 0}},
    {517, {174, MOTORI_TO_STAND, MOT_BOY_STAND, 0, 10, 0}},
    {518, {177, MOTORI_TO_STAND, MOT_BOY_STAND, 0, 10, 0}},
    {519, {178, MOTORI_TO_STAND, MOT_BOY_STAND, 0, 10, 0}},
    {520, {181, MOTORI_TO_STAND, MOT_BOY_STAND, 0, 10, 0}},
    {521, {182, MOTORI_TO_STAND, MOT_BOY_STAND, 0, 10, 0}},
    {530, {MOT_BOY_STAND, kToFloorLever, 228, 0, 6, 0}},
    {531, {MOT_BOY_WALKLOOP, kToFloorLever, 228, 0, 6, 0}},
    {532, {228, kToPullLever, 229, -1, 0, 0}},
    {533, {229, kToPullLever, MOTION_KEEP, -1, -1, 0}},
    {534, {228, MOTORI_TO_STAND, MOT_BOY_STAND, 0, 10, 0}},
    {535, {229, MOTORI_TO_STAND, MOT_BOY_STAND, 0, 10, 0}},
    {540, {MOT_BOY_STAND, kToSofa, 217, 0, 10, 0}},
    {541, {MOT_BOY_WALKLOOP, kToSofa, 217, 0, 10, 0}},
    {542, {217, kToSofaWakeup, 218, 0, 10, 0}},
    {543, {218, kToSofaWakeup, MOTION_KEEP, -1, -1, 0}},
    {544, {217, kToSofaSleep, 220, 0, 10, 0}},
    {545, {218, kToSofaSleep, 220, 0, 10, 0}},
    {546, {220, kToSofaWakeup, 222, 0, 10, 0}},
    {547, {221, kToSofaWakeup, 222, 0, 10, 0}},
    {548, {222, kToSofaWakeup, 218, -1, 10, 0}},
    {549, {220, kToSofaSleep, 221, -1, 0, 0}},
    {550, {221, kToSofaSleep, MOTION_KEEP, -1, -1, 0}},
    {551, {217, MOTORI_TO_STAND, 219, 0, 10, 0}},
    {552, {218, MOTORI_TO_STAND, 219, 0, 10, 0}},
    {553, {220, MOTORI_TO_STAND, 219, 0, 10, 0}},
    {554, {221, MOTORI_TO_STAND, 219, 0, 10, 0}},
    {555, {222, MOTORI_TO_STAND, 219, 0, 10, 0}},
    {556, {219, MOTORI_TO_STAND, MOT_BOY_STAND, -1, 10, 0}},
    // A stage that starts with him on the sofa (a save made there): seated at once (ours).
    {557, {MOT_BOY_STAND, kToStageStartSofa, 218, 0, 0, 0}},
    // The girl's sofa (ours, rows 1500-1599): from her stand, walk and run onto the seat, awake,
    // asleep and up again.
    {1500, {MOT_GIRL_STAND, kToSofa, laterId(664), 0, 10, 0}},
    {1501, {MOT_GIRL_WALKLOOP, kToSofa, laterId(664), 0, 10, 0}},
    {1502, {MOT_GIRL_RUNLOOP, kToSofa, laterId(664), 0, 10, 0}},
    {1503, {laterId(664), kToSofaWakeup, laterId(665), 0, 10, 0}},
    {1504, {laterId(665), kToSofaWakeup, MOTION_KEEP, -1, -1, 0}},
    {1505, {laterId(664), kToSofaSleep, laterId(667), 0, 10, 0}},
    {1506, {laterId(665), kToSofaSleep, laterId(667), 0, 10, 0}},
    {1507, {laterId(667), kToSofaSleep, laterId(668), -1, 0, 0}},
    {1508, {laterId(668), kToSofaSleep, MOTION_KEEP, -1, -1, 0}},
    {1509, {laterId(667), kToSofaWakeup, laterId(669), 0, 10, 0}},
    {1510, {laterId(668), kToSofaWakeup, laterId(669), 0, 10, 0}},
    {1511, {laterId(669), kToSofaWakeup, laterId(665), -1, 10, 0}},
    {1512, {laterId(664), MOTORI_TO_STAND, laterId(666), 0, 10, 0}},
    {1513, {laterId(665), MOTORI_TO_STAND, laterId(666), 0, 10, 0}},
    {1514, {laterId(667), MOTORI_TO_STAND, laterId(666), 0, 10, 0}},
    {1515, {laterId(668), MOTORI_TO_STAND, laterId(666), 0, 10, 0}},
    {1516, {laterId(669), MOTORI_TO_STAND, laterId(666), 0, 10, 0}},
    {1517, {laterId(666), MOTORI_TO_STAND, MOT_GIRL_STAND, -1, 10, 0}},
    {1518, {MOT_GIRL_STAND, kToStageStartSofa, laterId(665), 0, 0, 0}},
    // Her side of the pull-up (ours): from the stand, walk, run and her half turns to the pull
    // point's walk; from there the climb by the boy's hand; at its end the stand, the hand walk or
    // run; back to the stand when the pull fails.
    {1400, {MOT_GIRL_STAND, MOTORI_TO_PAIRREADY, MOT_GIRL_PAIRREADY_WALK, 0, 10, 0}},
    {1401, {MOT_GIRL_WALKLOOP, MOTORI_TO_PAIRREADY, MOT_GIRL_PAIRREADY_WALK, 0, 10, 0}},
    {1402, {MOT_GIRL_RUNLOOP, MOTORI_TO_PAIRREADY, MOT_GIRL_PAIRREADY_WALK, 0, 10, 0}},
    {1403, {MOT_GIRL_TURN180R, MOTORI_TO_PAIRREADY, MOT_GIRL_PAIRREADY_WALK, 0, 10, 0}},
    {1404, {kGirlTurn180L, MOTORI_TO_PAIRREADY, MOT_GIRL_PAIRREADY_WALK, 0, 10, 0}},
    {1405, {MOT_GIRL_PAIRREADY_WALK, MOTORI_TO_PAIRREADY, MOTION_KEEP, -1, -1, 0}},
    {1406, {MOT_GIRL_PAIRREADY_WALK, MOTORI_TO_UP100HAND, MOT_GIRL_HAND_HANGUP100, 0, 6, 0}},
    {1407, {MOT_GIRL_PAIRREADY_WALK, MOTORI_TO_STAND, MOT_GIRL_STAND, 0, 10, 0}},
    {1408, {MOT_GIRL_HAND_HANGUP100, MOTORI_TO_STAND, MOT_GIRL_STAND, -1, 10, 0}},
    {1409, {MOT_GIRL_HAND_HANGUP100, MOTORI_TO_WALK_HAND, MOT_GIRL_HAND_WALKLOOP, -1, 10, 0}},
    {1410, {MOT_GIRL_HAND_HANGUP100, MOTORI_TO_RUN_HAND, MOT_GIRL_HAND_RUNLOOP, -1, 10, 0}},
    {1411, {MOT_GIRL_HAND_HANGUP100, kToBereleaseS, MOT_GIRL_STAND, 0, 10, 0}},
    {1412, {MOT_GIRL_STAND, MOTORI_TO_UP100HAND, MOT_GIRL_HAND_HANGUP100, 0, 6, 0}},
    // The demo-motion puppet's slice (ours): stand, walk, run and back.
    {MOTORI_DEMO_FIRST + 0, {MOT_DEMO_STAND, MOTORI_TO_WALK, MOT_DEMO_WALK, 0, 0, 0}},
    {MOTORI_DEMO_FIRST + 1, {MOT_DEMO_WALK, MOTORI_TO_RUN, MOT_DEMO_RUN, 0, 10, 0}},
    {MOTORI_DEMO_FIRST + 2, {MOT_DEMO_RUN, MOTORI_TO_STAND, MOT_DEMO_STAND, -1, 6, 0}},
    {MOTORI_DEMO_FIRST + 3, {MOT_DEMO_STAND, MOTORI_TO_STAND, MOTION_KEEP, -1, 0, 0}},
    {MOTORI_DEMO_FIRST + 4, {MOTION_ALWAYS, MOTORI_TO_STAND, MOT_DEMO_STAND, 0, 6, 0}},
    // The scripts' own rows (scpPlayMot writes their next motion): from any motion.
    {MOTORI_SCP_BOY, {MOTION_ALWAYS, MOTORI_TO_PROGRAM, MOTION_KEEP, 0, 10, 0}},
    {MOTORI_SCP_GIRL, {MOTION_ALWAYS, MOTORI_TO_PROGRAM, MOTION_KEEP, 0, 10, 0}},
    {MOTORI_SCP_QUEEN, {MOTION_ALWAYS, MOTORI_TO_PROGRAM, MOTION_KEEP, 0, 10, 0}},
    {MOTORI_SCP_ENEMY, {MOTION_ALWAYS, MOTORI_TO_PROGRAM, MOTION_KEEP, 0, 10, 0}},
};
// The filler for transition rows nobody writes. Request ids begin at 0, so the -1 in the second
// place matches none of them. The other values are those of the rows that keep their motion, which
// leaves nothing in the row that points to a real motion.
constexpr MotionOrient kNeverShifts = {MOTION_KEEP, -1, MOTION_KEEP, -1, -1, 0};

// The shadow creatures' slice (ours, after the rows it shares with the demo puppet in the first
// edition): the stands (and their waits), walks and runs among each other and into the half
// turns, scratches, back step and look-around; the turns out by their end, the walk and the run;
// the scratches, back steps and waits back to the stand at their end; the take-off into the
// flight and the flight back to the stand (the requests into the take-off wait for the fly act).
// The rows the idling process rewrites and the scripts' row stay clear; a row past the slice's
// end is dropped with a console line.
void enemyRows(std::array<MotionOrient, kMotionOrientRows>& r) {
    // Writes 249 rows if nothing is dropped, 114 of them for hits alone, so the slice must hold
    // that many besides the ten rows left free here, the idle rows and the scripts' row. Rows are
    // handed out in the order of the calls, and a put added in the middle moves all that follow it
    // to other numbers.
    int row = MOTORI_ENEMY_FIRST + 10;
    // Appends one transition at the next free row. It captures row and r by reference, so the
    // position carries over from call to call. The parameters follow the order of MotionOrient,
    // and the sixth field is always 0.
    auto put = [&](int cur, int ori, int next, int delay, int interp) {
        // A while and not an if, as leaving the idle range can end on the scripts' row and
        // stepping over that can enter the idle range. The end is tested only after this loop, so
        // rows skipped at the very end of the slice count as used.
        while ((row >= MOTORI_ENEMY_IDLE_FIRST && row < MOTORI_ENEMY_IDLE_END) || row == MOTORI_SCP_ENEMY)
            row++;
        // The check comes before the write and protects the rows behind the slice, which belong to
        // other characters. row is not advanced on this path, so once the slice is full each
        // further transition is dropped with a line of its own.
        if (row >= MOTORI_ENEMY_END) {
            // Prints the transition by its numbers, current motion, request and next motion, so
            // the missing answer can be found again among the calls below.
            std::printf("motion orient: shadow row {%d, %d, %d} dropped, slice %d-%d full\n", cur, ori, next,
                        MOTORI_ENEMY_FIRST, MOTORI_ENEMY_END);
            return;
        }
        // Writes and then steps on by one; whether the new position is allowed is decided at the
        // start of the next call.
        r[size_t(row++)] = {cur, ori, next, delay, interp, 0};
    };
    // A set of motions that answer one request by simply going on. Everything else about them,
    // such as the turns and attacks, is the same for all three sets and is written once in the
    // loop below.
    struct Group {
        // Six places because the standing set has six members; the shorter sets are padded with 0.
        // That is possible because 0 is a motion of the boy and can never be meant here.
        std::array<int, 6> ids;
        // The request that the set is already fulfilling: stand, walk or run.
        int self;
    };
    // The first set mixes two plain stands with four waits. They share the request but not the
    // answer to it, which is why the loop singles the waits out.
    const Group moving[] = {
        {{kEnStand, laterId(820), kEnLookAround, laterId(830), laterId(831), laterId(832)}, MOTORI_TO_STAND},
        {{kEnWalk, laterId(823), 0, 0, 0, 0}, MOTORI_TO_WALK},
        {{kEnRun, laterId(827), 0, 0, 0, 0}, MOTORI_TO_RUN}};
    // Each motion gets eight rows, and the two plain stands a ninth for the look-around: 10
    // motions times 8, plus 2, make the first 82 rows.
    for (const Group& g : moving)
        for (int id : g.ids) {
            // Skips the padding. Without this the walks and runs would add rows for motion 0 and
            // use up the slice.
            if (!id) continue;
            // True for the four motions that are played while standing but have to lead back to
            // the plain stand and not go on for ever.
            const bool wait =
                id == kEnLookAround || id == laterId(830) || id == laterId(831) || id == laterId(832);
            // Three cases in one call. A plain stand keeps itself (KEEP, -1, -1). A wait goes to
            // kEnStand at its end (-1, 10). A walk or run goes there at once (0, 10). The delay
            // depends on the set alone, while the next motion and the interpolation also depend on
            // wait, so the conditions differ and cannot be merged.
            put(id, MOTORI_TO_STAND, g.self == MOTORI_TO_STAND && !wait ? MOTION_KEEP : kEnStand,
                g.self == MOTORI_TO_STAND ? -1 : 0, g.self == MOTORI_TO_STAND && !wait ? -1 : 10);
            // Two cases are enough here: the walks keep themselves, and the rest, waits included,
            // goes to kEnWalk at once. The variant 823 also keeps itself and is not sent back to
            // kEnWalk.
            put(id, MOTORI_TO_WALK, g.self == MOTORI_TO_WALK ? MOTION_KEEP : kEnWalk,
                g.self == MOTORI_TO_WALK ? -1 : 0, g.self == MOTORI_TO_WALK ? -1 : 10);
            // Built like the walk, but with a shorter interpolation of 6 where the walk has 10, so
            // a creature breaks into a run more sharply.
            put(id, MOTORI_TO_RUN, g.self == MOTORI_TO_RUN ? MOTION_KEEP : kEnRun,
                g.self == MOTORI_TO_RUN ? -1 : 0, g.self == MOTORI_TO_RUN ? -1 : 6);
            // From here to the back step all motions of the three sets act alike: the change is
            // immediate and the interpolation 6. A creature can thus turn, scratch or step back
            // out of a wait without finishing it.
            put(id, kToTurnR, kEnTurnR, 0, 6);
            put(id, kToTurnL, kEnTurnL, 0, 6);
            put(id, kToAttack, kEnScratch1, 0, 6);
            put(id, kToAttack2, kEnScratch2, 0, 6);
            put(id, kToDodgeB, kEnDodgeB, 0, 6);
            // Only the stands 815 and 820 look around. Asked for again during the look-around or
            // another wait, it finds no row, so it does not start over.
            if (g.self == MOTORI_TO_STAND && !wait) put(id, kToLookAround, kEnLookAround, 0, 10);
        }
    // Four ways out of each half turn. The turn's own end request, the walk and the run leave it
    // at once, whereas a plain stand request waits for the end, so that a creature told to stand
    // does not stop halfway round.
    for (int t : {kEnTurnR, kEnTurnL}) {
        put(t, kToTurnEnd, kEnStand, 0, 10);
        put(t, MOTORI_TO_WALK, kEnWalk, 0, 10);
        put(t, MOTORI_TO_RUN, kEnRun, 0, 10);
        put(t, MOTORI_TO_STAND, kEnStand, -1, 10);
    }
    // These have a row for the stand and, for the two scratches and the first back step, the hit
    // rows below. None of them answers a walk or run request, so the action has to lead back to
    // the stand before the creature can move on.
    for (int id : {kEnScratch1, kEnScratch2, kEnDodgeB, laterId(911), laterId(912)})
        put(id, MOTORI_TO_STAND, kEnStand, -1, 10);
    // The take-off answers the fly request by passing into the flight, and the flight answers only
    // the stand. No row in this function leads into the take-off itself.
    put(kEnFlyStart, kToFly, kEnFly, -1, 6);
    put(kEnFly, MOTORI_TO_STAND, kEnStand, 0, 10);
    // Hit, knocked down or killed from what it plays on its feet; a flinch and the knock-down
    // stand again at their end.
    // A carrier struck on its way to the hole is hit the same (and drops the girl).
    const int hittable[] = {kEnStand,     laterId(820), kEnLookAround, laterId(830), laterId(831),
                            laterId(832), kEnWalk,      laterId(823),  kEnRun,       laterId(827),
                            kEnTurnR,     kEnTurnL,     kEnScratch1,   kEnScratch2,  kEnDodgeB,
                            kEnHugFront,  kEnHugBack,   kEnCarryLoop,  kEnCarryWalk};
    // Nineteen motions with six rows each. The flinches, the knock-down, the flight and the grab
    // kEnHug are not in the list, so a creature playing one of those finds no row here for a hit.
    for (int id : hittable) {
        // k picks the same side from both arrays, so a hit from behind, kToDamage[1], leads to
        // kEnDamage[1], the flinch for the back. With interpolation 4 a hit cuts in faster than
        // the 6 of an attack or turn.
        for (int k = 0; k < 4; k++) put(id, kToDamage[k], kEnDamage[k], 0, 4);
        put(id, kToDamageDown, kEnDown, 0, 4);
        // Nothing in this function starts from kEnDie by name, so apart from the rows for any
        // motion a killed creature stays where it fell.
        put(id, kToDie, kEnDie, 0, 4);
    }
    // The second forms (the battle statuses' parallel rows) end the same way.
    for (int id : kEnDamage) {
        // The flinch answers a stand request at its end and no other, so walking and running wait
        // until it is over.
        put(id, MOTORI_TO_STAND, kEnStand, -1, 10);
        // id + 1 is the second form of the same side: 881 belongs to 880, and in the later edition
        // 900 to 899. This holds because both ids lie in one slice and move by the same shift.
        put(id + 1, MOTORI_TO_STAND, kEnStand, -1, 10);
    }
    // The same pairing as for the flinches: 889 and the following 890 both stand up again at their
    // end.
    put(kEnDown, MOTORI_TO_STAND, kEnStand, -1, 10);
    put(kEnDown + 1, MOTORI_TO_STAND, kEnStand, -1, 10);
    // The kidnap: the grab from the stands, walks and runs; missed back to the stand, caught from
    // the front or behind into the carry at the end; the carry stand and walk; the sink from them.
    for (int id : {kEnStand, laterId(820), kEnWalk, laterId(823), kEnRun, laterId(827)})
        put(id, kToMatowari, kEnHug, 0, 6);
    // The miss goes to the wait 830 and not straight to kEnStand; the wait's own stand row above
    // takes the creature on from there.
    put(kEnHug, kToMatowariFail, laterId(830), 0, 10);
    // The two successes differ only in the request: kToStandCr for a girl caught from the front,
    // kToStandCrBack from behind. All three outcomes cut the grab short at once.
    put(kEnHug, kToStandCr, kEnHugFront, 0, 6);
    put(kEnHug, kToStandCrBack, kEnHugBack, 0, 6);
    for (int id : {kEnHugFront, kEnHugBack}) {
        // The lift is always played out before the creature moves with the girl, so the three
        // requests wait for its end here. Walking and running share kEnCarryWalk, as there is no
        // row into a carrying run.
        put(id, MOTORI_TO_STAND, kEnCarryLoop, -1, 10);
        put(id, MOTORI_TO_WALK, kEnCarryWalk, -1, 10);
        put(id, MOTORI_TO_RUN, kEnCarryWalk, -1, 10);
    }
    // The carrying pair is closed in itself: stand and walk lead to each other at once and keep
    // themselves. Scratch, turn and back step have no rows here, so a carrier cannot do them until
    // it has dropped the girl or sunk.
    put(kEnCarryLoop, MOTORI_TO_STAND, MOTION_KEEP, -1, -1);
    put(kEnCarryLoop, MOTORI_TO_WALK, kEnCarryWalk, 0, 10);
    put(kEnCarryLoop, MOTORI_TO_RUN, kEnCarryWalk, 0, 10);
    put(kEnCarryWalk, MOTORI_TO_WALK, MOTION_KEEP, -1, -1);
    // Keeps the carry walk on a run request too, matching the rows into it. Without this a
    // creature asked to run would find no answer while walking with the girl.
    put(kEnCarryWalk, MOTORI_TO_RUN, MOTION_KEEP, -1, -1);
    put(kEnCarryWalk, MOTORI_TO_STAND, kEnCarryLoop, 0, 10);
    // Open to a carrier standing or walking, and at once. The sink has no row of its own leading
    // out of it.
    for (int id : {kEnCarryLoop, kEnCarryWalk}) put(id, kToHikizuri, kEnSinkE, 0, 10);
    // For a stage that begins with a creature already holding the girl: valid from any motion, at
    // once and with interpolation 0, so no grab or blending shows.
    put(MOTION_ALWAYS, kToStageStartCr, kEnCarryLoop, 0, 0);
    // Called out of a shadow hole: the rise, then the stand at its end.
    put(MOTION_ALWAYS, kToRevive, kEnStart, 0, 0);
    // The revive's random list picks one of the three rises; each ends in the stand.
    for (int k = 0; k < 3; k++) put(kEnStart + k, MOTORI_TO_STAND, kEnStand, -1, 10);
}

// The birds' transitions: from the stand, the steps, the peck and the preen the five ground
// requests at the motion's end and the flight at once; the take-off into the flight at its end;
// the flight into the approach at its end on a ground request, down at once on a landing; the
// approach down or back up at once; the touch-down back to the ground at its end.
void birdRows(std::array<MotionOrient, kMotionOrientRows>& r) {
    // Uses 44 rows in a row from here: 30 for the five ground motions, 1 for the take-off, 7 for
    // the flight and its approach's two ways out counted with it, and the remaining ones for the
    // ground requests after the touch-down. No row is tested or skipped as in enemyRows, so the
    // table must have that much room behind MOTORI_BIRD_FIRST.
    int row = MOTORI_BIRD_FIRST;
    // The interpolation is fixed at 4 for all bird rows, so only the delay is given by the caller.
    auto put = [&](int cur, int ori, int next, int delay) {
        r[size_t(row++)] = {cur, ori, next, delay, 4, 0};
    };
    // Pairs of request and motion. The same list serves three purposes below: what a ground motion
    // leads to, what makes a flying bird come down, and what it does after touching down.
    const int ground[5][2] = {{MOTORI_TO_BIRD_STOP, MOT_BIRD_STOP},
                              {MOTORI_TO_BIRD_STEP1, MOT_BIRD_STEP1},
                              {MOTORI_TO_BIRD_STEP2, MOT_BIRD_STEP2},
                              {MOTORI_TO_BIRD_EAT, MOT_BIRD_EAT},
                              {MOTORI_TO_BIRD_GROOM, MOT_BIRD_GROOM}};
    // Six rows for each ground motion, five to the ground and one into the air. A bird may be
    // asked for the motion it is playing and then plays it again, as these rows name a real motion
    // and not KEEP.
    for (int m : {MOT_BIRD_STOP, MOT_BIRD_STEP1, MOT_BIRD_STEP2, MOT_BIRD_EAT, MOT_BIRD_GROOM}) {
        for (const auto& g : ground) put(m, g[0], g[1], -1);
        // The one immediate change on the ground: a startled bird leaves in the middle of a step
        // or a peck, while the other requests wait for the motion's end.
        put(m, MOTORI_TO_BIRD_FLY, MOT_BIRD_FLY_S, 0);
    }
    // The same request that started the take-off carries it on into the flight, so the caller
    // keeps asking to fly and needs no separate step.
    put(MOT_BIRD_FLY_S, MOTORI_TO_BIRD_FLY, MOT_BIRD_FLY, -1);
    // All five ground requests lead to the same approach; which one was asked does not matter yet.
    // A bird asked to eat in flight goes to MOT_BIRD_FLY_E1 at the end of the cycle, on a landing
    // request to MOT_BIRD_FLY_E2, and there the eat request finally picks MOT_BIRD_EAT.
    for (const auto& g : ground) put(MOT_BIRD_FLY, g[0], MOT_BIRD_FLY_E1, -1);
    put(MOT_BIRD_FLY, MOTORI_TO_BIRD_LAND, MOT_BIRD_STOP, 0);
    put(MOT_BIRD_FLY_E1, MOTORI_TO_BIRD_LAND, MOT_BIRD_FLY_E2, 0);
    // Lets a bird break off the approach. The touch-down MOT_BIRD_FLY_E2 has no such row, so from
    // there it has to reach the ground before it can take off again.
    put(MOT_BIRD_FLY_E1, MOTORI_TO_BIRD_FLY, MOT_BIRD_FLY, 0);
    for (const auto& g : ground) put(MOT_BIRD_FLY_E2, g[0], g[1], -1);
}

// The queen's transitions (rows 2042 up to her stage script's row): the stand into the attack
// start at once, it into the attack loop at its end, the loop into the attack at once, the attack
// and the anger back to the stand at their end; the anger at once and the reset and program
// requests into the stand from any motion.
void queenRows(std::array<MotionOrient, kMotionOrientRows>& r) {
    // Eight rows are written, nine places taken if the scripts' row lies among them. There is no
    // check for the end of the table.
    int row = MOTORI_QUEEN_FIRST;
    auto put = [&](int cur, int ori, int next, int delay) {
        // The scripts' row for the queen was filled from kOrientGiven before this function runs
        // and would be lost without the skip. A single if is enough, since just one row is
        // reserved in this range.
        if (row == MOTORI_SCP_QUEEN) row++;
        r[size_t(row++)] = {cur, ori, next, delay, 6, 0};
    };
    // One request drives two steps: from the stand it starts the attack, and asked again during
    // the start it leads into the loop at the end. The caller therefore holds
    // MOTORI_TO_QUEEN_ATTACK_LOOP until the loop plays and then asks for the attack itself, which
    // has a row from the loop only.
    put(MOT_QUEEN_STAND, MOTORI_TO_QUEEN_ATTACK_LOOP, MOT_QUEEN_ATTACK_START, 0);
    put(MOT_QUEEN_ATTACK_START, MOTORI_TO_QUEEN_ATTACK_LOOP, MOT_QUEEN_ATTACK_LOOP, -1);
    put(MOT_QUEEN_ATTACK_LOOP, MOTORI_TO_QUEEN_ATTAK, MOT_QUEEN_ATTACK, 0);
    // The attack and the anger go back to the stand only if the stand is asked for; there is no
    // row that returns them by themselves.
    put(MOT_QUEEN_ATTACK, MOTORI_TO_STAND, MOT_QUEEN_STAND, -1);
    put(MOT_QUEEN_ANGER, MOTORI_TO_STAND, MOT_QUEEN_STAND, -1);
    // With the two rows that follow, this is open from any motion, so anger can break into an
    // attack at any point and a reset brings the queen back to a known motion.
    put(MOTION_ALWAYS, MOTORI_TO_QUEEN_ANGER, MOT_QUEEN_ANGER, 0);
    put(MOTION_ALWAYS, MOTORI_TO_RESET, MOT_QUEEN_STAND, 0);
    put(MOTION_ALWAYS, MOTORI_TO_PROGRAM, MOT_QUEEN_STAND, 0);
}

// Builds the transition table in layers: the filler everywhere, then the listed rows, then the
// three generated slices. The later layers write over the earlier ones without a test, so a listed
// row inside a slice lasts only if the function for that slice steps around it.
std::array<MotionOrient, kMotionOrientRows> orientRows() {
    std::array<MotionOrient, kMotionOrientRows> r;
    // Has to be the first step. The array above is declared without values, and many rows are not
    // written by anyone else.
    r.fill(kNeverShifts);
    // The row numbers are trusted as they stand: one beyond the table would write outside it, and
    // of two entries with the same number the last one remains.
    for (const OrientRow& g : kOrientGiven) r[size_t(g.row)] = g.o;
    // The cage room's requests of the girl (ours, first edition): her seat and her rise as the
    // cage comes down, from any motion of hers.
    if constexpr (!kLater) {
        // These requests and motions are in use only in the first edition, and in the later one
        // the rows stay at kNeverShifts. Since the function is no template, the names must still
        // be declared in both.
        r[1600] = {MOTION_ALWAYS, MOTORI_ST13C_GIRL_SEAT, MOT_ST13C_GIRL_SEAT, 0, 10, 0};
        r[1601] = {MOTION_ALWAYS, MOTORI_ST13C_GIRL_RISE, MOT_ST13C_GIRL_RISE, 0, 10, 0};
        // The boy turned to stone by the queen's ball (ours): from any motion, at once.
        r[558] = {MOTION_ALWAYS, MOTORI_TO_STONEDEAD, MOT_BOY_STONE_DEAD, 0, 10, 0};
    }
    // The three functions share r and know nothing of each other, so their slices must not
    // overlap. enemyRows guards its own end; the other two depend on the layout of the row
    // constants.
    enemyRows(r);
    birdRows(r);
    queenRows(r);
    return r;
}

// clang-format off
constexpr ParallelMotionOrient kParallelFirst[] = {
//   current orient next delay interp   row
    {3, 9, 8, 0, 3}, // 0
    {8, 9, 9, -1, 0}, // 1
    {14, 9, 8, 0, 3}, // 2
    {8, 9, 9, -1, 0}, // 3
    {185, 0, 0, -1, 5}, // 4
    {186, 0, 0, -1, 5}, // 5
    {487, 0, 0, -1, 5}, // 6
    {487, 3, 3, -1, 5}, // 7
    {488, 0, 0, -1, 5}, // 8
    {488, 3, 3, -1, 5}, // 9
    {489, 0, 0, -1, 5}, // 10
    {489, 14, 14, -1, 5}, // 11
    {491, 0, 0, -1, 5}, // 12
    {491, 14, 14, -1, 5}, // 13
    {498, 58, 58, -1, 5}, // 14
    {499, 58, 58, -1, 5}, // 15
    {500, 58, 58, -1, 5}, // 16
    {500, 55, 55, -1, 5}, // 17
    {501, 58, 58, -1, 5}, // 18
    {501, 55, 55, -1, 5}, // 19
    {502, 58, 58, -1, 5}, // 20
    {502, 56, 56, -1, 5}, // 21
    {504, 58, 58, -1, 5}, // 22
    {504, 56, 56, -1, 5}, // 23
    {535, 654, 653, 0, 5}, // 24
    {536, 654, 653, 0, 5}, // 25
    {539, 654, 653, 0, 5}, // 26
    {529, 654, 653, 0, 5}, // 27
    {530, 654, 653, 0, 5}, // 28
    {532, 654, 653, 0, 5}, // 29
    {653, 654, 654, -1, 0}, // 30
    {654, 516, 655, -1, 0}, // 31
    {663, 516, 516, -1, 0}, // 32
    {815, 829, 829, 0, 15}, // 33
    {815, 830, 830, 0, 15}, // 34
    {815, 831, 831, 0, 15}, // 35
    {815, 832, 832, 0, 15}, // 36
    {820, 829, 829, 0, 15}, // 37
    {820, 830, 830, 0, 15}, // 38
    {820, 831, 831, 0, 15}, // 39
    {820, 832, 832, 0, 15}, // 40
};
// clang-format on
static_assert(std::size(kParallelFirst) == kParallelMotionOrientRows);

// Carries the parallel table into the edition's numbering. It needs no filler, as the assertion
// above makes the list exactly as long as the table, and the list can then be read by the table's
// index.
std::array<ParallelMotionOrient, kParallelMotionOrientRows> parallelRows() {
    std::array<ParallelMotionOrient, kParallelMotionOrientRows> r{};
    for (size_t i = 0; i < r.size(); i++) {
        const ParallelMotionOrient& p = kParallelFirst[i];
        // Here orient is a motion id and not a request, unlike in the main transition table, and
        // so it is mapped like the other two ids. Row 33, {815, 829, 829, 0, 15}, becomes {834,
        // 848, 848, 0, 15} in the later edition. Delay and interpolation are no ids and are
        // copied; a -1 delay would pass through laterId unharmed, but the 15 is only a number of
        // frames.
        r[i] = {laterId(p.current), laterId(p.orient), laterId(p.next), p.delay, p.interp};
    }
    return r;
}

// Each pair is a motion and its mirrored counterpart: 532 and 533 are the girl's run end and the
// same for the left. The -1 for 566 says that there is no separate motion to go to.
constexpr MirrorMotionTable kMirrorFirst[] = {{532, 533}, {539, 540}, {566, -1}};

std::array<MirrorMotionTable, kMirrorMotionRows> mirrorRows() {
    std::array<MirrorMotionTable, kMirrorMotionRows> r{};
    // The length comes from the table and not from the list, so kMirrorMotionRows may not be
    // larger than the three pairs above. In the later edition they become 548 and 549, 555 and
    // 556, and 582 with its -1.
    for (size_t i = 0; i < r.size(); i++) r[i] = {laterId(kMirrorFirst[i].src), laterId(kMirrorFirst[i].dst)};
    return r;
}

// Rows 0-5: two groups; every other row ends a group.
constexpr BlendMotionKind kBlendFirst[] = {
    {0, 0, 1.0f, 40},  {1, 0, 0.8f, -1},   {kFirstNull, -1, -1.0f, -1},
    {88, 0, 1.0f, -1}, {161, 0, 1.0f, -1}, {kFirstNull, -1, -1.0f, -1},
};

// Unlike the parallel table this one may be longer than its list. All rows start out as closing
// rows, and the six given ones are then laid over the beginning.
std::array<BlendMotionKind, kBlendMotionKindRows> blendRows() {
    std::array<BlendMotionKind, kBlendMotionKindRows> r;
    // Because every row left over closes a group, a walk through a group that runs past the given
    // rows stops at once and does not read on through meaningless members.
    r.fill({MOTION_NULL, -1, -1.0f, -1});
    for (size_t i = 0; i < std::size(kBlendFirst); i++) {
        r[i] = kBlendFirst[i];
        // Only the motion id moves with the edition. The closing rows in the list use kFirstNull,
        // 1120, which becomes 1147 in the later edition and so must match the MOTION_NULL that
        // fills the other rows.
        r[i].blendMotion = laterId(r[i].blendMotion);
    }
    return r;
}

// Ties the slices to the constants of the header: 1118 must map to 1145 in the later edition and
// stay 1118 in the first. A shift changed here without the header, or the other way round, would
// make KEEP rows point at a real motion, and this stops the build instead.
static_assert(laterId(kFirstKeep) == MOTION_KEEP);

} // namespace

// A reference to the array that kindRows keeps, not a copy. It is bound during start-up, so code
// that runs before main in another source file cannot count on it being ready.
const std::array<MotionKind, kMotionKindRows>& motionKind = kindRows();
// The position in this table is the request number that stands in the second field of a transition
// row.
const std::array<MotionOriKind, kMotionOriKindRows> motionOriKind = oriRows();
// The table is constant, so code that changes transitions while the game runs, as the notes on the
// idle and script rows describe, has to do so on a copy of its own and can take the original
// values from here.
const std::array<MotionOrient, kMotionOrientRows> motionOrient = orientRows();
// Holds motion ids in three of its five fields, so a lookup here goes by the motions on both sides
// and not by a request.
const std::array<ParallelMotionOrient, kParallelMotionOrientRows> parallelMotionOrient = parallelRows();
// Built from ids that are already mapped, so a motion id from the running game can be compared
// with it directly.
const std::array<MirrorMotionTable, kMirrorMotionRows> mirrorMotionTable = mirrorRows();
// A motion's blendMotionID is an index into this table, and the rows from there up to the next
// closing row belong to it. The order of the rows is therefore part of the data and must not be
// sorted.
const std::array<BlendMotionKind, kBlendMotionKindRows> blendMotionKind = blendRows();

// Groups 0-3 the boy, 4-7 the girl and the queen, 8-11 the shadow creatures, 12-15 unused:
// {pos[3] {head, pitch, bank}}, joint, headOffs, pitchOffs.
// clang-format off
MotionLimitDef motionLimitDef[kMotionLimitDefRows] = {
    {{{-70, -40, 5}, {0, -60, 0}, {70, -40, -5}}, 35, 0, 0}, // group 0 row 0
    {{{-70, 0, 5}, {0, 0, 0}, {70, 0, -5}}, 35, 0, 0}, // group 0 row 1
    {{{-70, 20, 5}, {0, 20, 0}, {70, 20, -5}}, 35, 0, 0}, // group 0 row 2
    {{{-45, 0, 0}, {0, 0, 0}, {45, 0, 0}}, 1, 45, 0}, // group 1 row 0
    {{{-45, 0, 0}, {0, 0, 0}, {45, 0, 0}}, 1, 45, 0}, // group 1 row 1
    {{{-45, 10, 0}, {0, 20, 0}, {45, 10, 0}}, 1, 45, 0}, // group 1 row 2
    {{{-100, -90, -45}, {0, -90, -90}, {180, -60, 160}}, 3, 0, 0}, // group 2 row 0
    {{{-100, 0, -70}, {0, 0, 0}, {180, 0, 0}}, 3, 0, 0}, // group 2 row 1
    {{{-100, 45, -80}, {0, 80, 0}, {180, 80, 130}}, 3, 0, 0}, // group 2 row 2
    {{{-100, 90, 45}, {0, 90, 90}, {180, 60, -160}}, 19, 0, 0}, // group 3 row 0
    {{{-100, 0, 70}, {0, 0, 0}, {180, 0, 0}}, 19, 0, 0}, // group 3 row 1
    {{{-100, -45, 80}, {0, -80, 0}, {180, -80, -130}}, 19, 0, 0}, // group 3 row 2
    {{{-70, -30, 30}, {0, -50, 0}, {70, -30, -30}}, 35, 0, 0}, // group 4 row 0
    {{{-70, 0, 20}, {0, 0, 0}, {70, 0, -20}}, 35, 0, 0}, // group 4 row 1
    {{{-70, 20, 30}, {0, 20, 0}, {70, 20, -30}}, 35, 0, 0}, // group 4 row 2
    {{{-40, 0, 0}, {0, 0, 0}, {40, 0, 0}}, 1, 45, 0}, // group 5 row 0
    {{{-40, 0, 0}, {0, 0, 0}, {40, 0, 0}}, 1, 45, 0}, // group 5 row 1
    {{{-40, 0, 0}, {0, 20, 0}, {40, 0, 0}}, 1, 45, 0}, // group 5 row 2
    {{{-100, -80, -45}, {0, -80, -90}, {100, -60, -90}}, 3, 0, 0}, // group 6 row 0
    {{{-100, 0, -70}, {0, 0, -60}, {100, 0, -170}}, 3, 0, 0}, // group 6 row 1
    {{{-100, 45, -80}, {0, 80, 0}, {100, 80, 90}}, 3, 0, 0}, // group 6 row 2
    {{{-100, 80, 45}, {0, 80, 90}, {100, 60, 90}}, 19, 0, 0}, // group 7 row 0
    {{{-100, 0, 70}, {0, 0, 60}, {100, 0, 170}}, 19, 0, 0}, // group 7 row 1
    {{{-100, -45, 80}, {0, -80, 0}, {100, -80, -90}}, 19, 0, 0}, // group 7 row 2
    {{{-60, 0, 40}, {0, 0, 0}, {60, 0, -40}}, 35, 0, 0}, // group 8 row 0
    {{{-60, 0, 20}, {0, 0, 0}, {60, 0, -20}}, 35, 0, 0}, // group 8 row 1
    {{{-60, 0, 30}, {0, 0, 0}, {60, 0, -30}}, 35, 0, 0}, // group 8 row 2
    {{{-45, -60, 0}, {0, -90, 0}, {45, -60, 0}}, 1, 45, 0}, // group 9 row 0
    {{{-45, 0, 0}, {0, 0, 0}, {45, 0, 0}}, 1, 45, 0}, // group 9 row 1
    {{{-45, 120, 20}, {0, 150, 0}, {45, 120, -20}}, 1, 45, 0}, // group 9 row 2
    {{{-95, -80, -45}, {0, -80, -90}, {90, -80, -90}}, 3, 0, 0}, // group 10 row 0
    {{{-95, 0, -45}, {0, 0, 0}, {90, 0, 0}}, 3, 0, 0}, // group 10 row 1
    {{{-95, 80, -90}, {0, 80, 0}, {90, 80, 90}}, 3, 0, 0}, // group 10 row 2
    {{{-95, 80, 45}, {0, 80, 90}, {90, 80, 90}}, 19, 0, 0}, // group 11 row 0
    {{{-95, 0, 45}, {0, 0, 0}, {90, 0, 0}}, 19, 0, 0}, // group 11 row 1
    {{{-95, -80, 90}, {0, -80, 0}, {90, -80, -90}}, 19, 0, 0}, // group 11 row 2
    {{{-60, -60, 40}, {0, -60, 0}, {60, -60, -40}}, 35, 0, 0}, // group 12 row 0
    {{{-60, 0, 20}, {0, 0, 0}, {60, 0, -20}}, 35, 0, 0}, // group 12 row 1
    {{{-60, 10, 20}, {0, 20, 0}, {60, 10, -20}}, 35, 0, 0}, // group 12 row 2
    {{{-45, 0, 0}, {0, 0, 0}, {45, 0, 0}}, 1, 45, 0}, // group 13 row 0
    {{{-45, 0, 0}, {0, 0, 0}, {45, 0, 0}}, 1, 45, 0}, // group 13 row 1
    {{{-45, 20, 20}, {0, 20, 0}, {45, 20, -20}}, 1, 45, 0}, // group 13 row 2
    {{{-140, -90, -45}, {0, -80, -90}, {0, -80, -90}}, 3, 0, 0}, // group 14 row 0
    {{{-140, 0, -70}, {0, 0, 0}, {0, 0, 0}}, 3, 0, 0}, // group 14 row 1
    {{{-140, 100, -150}, {0, 80, 0}, {0, 80, 90}}, 3, 0, 0}, // group 14 row 2
    {{{-140, 90, 45}, {0, 80, 90}, {0, 80, 90}}, 19, 0, 0}, // group 15 row 0
    {{{-140, 0, 70}, {0, 0, 0}, {0, 0, 0}}, 19, 0, 0}, // group 15 row 1
    {{{-140, -100, 150}, {0, -80, 0}, {0, -80, -90}}, 19, 0, 0}, // group 15 row 2
};
// clang-format on
