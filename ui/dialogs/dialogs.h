#pragma once

// The two secondary windows. Each opens modeless as a top-level window of its own, never more
// than one at a time; an open one is only brought to the front and activated.
namespace dialogs {

void openRules(); // frmSpielregeln
void openInfo();  // frmInfo

} // namespace dialogs
