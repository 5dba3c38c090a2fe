#pragma once

namespace orsek {

/// Puts the program's shared windows (messages, questions, the busy bar, the
/// company chooser, the login windows) into the foundation's hooks, and keeps
/// every window on its screen (UklapajProzoreUEkran). Called once, at the start of each program's main(); while no GUI
/// application runs, the foundation keeps calling each hook's safe default instead.
void UgradiProzore();

}  // namespace orsek
