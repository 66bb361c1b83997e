// The back stage: what goes on for characters left behind in another stage.
#pragma once

void backStageProcessOutStage();
