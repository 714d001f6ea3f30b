// The browser tests' hooks (the test site only): one automation script command at a time
// against the running game, its replies returned as text.
"use strict";
window.tarmacTest = {
  command(line) {
    return Module.ccall("tarmac_test_command", "string", ["string"], [line]);
  },
};
