// The demonstration's time-out and its end, called by the stage layer's per-frame services and
// scripts (an upward call the layer check allows by name).
#pragma once

// Counts the no-input time-out down; asks for the closing movie when it runs out.
void sampleModeExec();
// The closing movie's request, as the time-out makes it.
void sampleModeDemoEndTimeOut();
// Ends the run and hands control back to the launcher.
void demoEnd();
