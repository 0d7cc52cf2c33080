/*
 * Keeps the record behind Shell(); a reset clears everything before setting SoundOn and the hooks.
 */
#include "shell/state.h"

#include "shell/load.h"
#include "shell/params.h"

namespace {
ShellState State;
}  // namespace

ShellState& Shell() { return State; }

void ResetShell() {
  State = ShellState{};
  State.SoundOn = true;
  State.Hooks = {HandleHotKey, LoadChosenFile, ConfirmImage};
}
