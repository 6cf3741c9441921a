// The closing pictures: small drawings that end the console dialogue. Nine close a
// completed run (chosen by the end time); the frowning face closes a run that stopped
// because a file could not be opened.
#pragma once

#include "console/console.h"

namespace tavrin::console {

void carmag33(Console& c);      // 3 x 3 magic square
void endfun1(Console& c);       // "THAT'S ALL FOLKS !"
void graben(Console& c);        // a block lowered between two normal faults
void happyface(Console& c);
void horst(Console& c);         // a block raised between two normal faults
void sator(Console& c);         // the SATOR word square
void sorryface(Console& c);
void tetrakis(Console& c);      // ten letters O in a triangle of 1, 2, 3 and 4
void tetratemple1(Console& c);  // a temple whose pediment is the same triangle
void tetratemple2(Console& c);  // the temple in perspective

}  // namespace tavrin::console
