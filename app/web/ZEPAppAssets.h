// The live dialog's style sheets and script, written as the .css and .js files beside this
// header and compiled into the program at build time.
#pragma once

extern const char ZEPAppDialogStyle[]; // dialog.css: the rendered dialog
extern const char ZEPAppLiveStyle[];   // live.css: what the live dialog adds
extern const char ZEPAppLiveScript[];  // live.js: the live dialog's script
