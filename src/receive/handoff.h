// The hand-off file INVENTOR.DAT, which another program of the register system leaves in
// receive's folder to name the store and the mode, and the hand-back file QUORRAL.DAT,
// written for the configuration program QUORRAL when receive hands control back to it.
#pragma once

#include <string>

namespace receive {

inline constexpr char kHandOffFile[] = "INVENTOR.DAT";
inline constexpr char kHandBackFile[] = "QUORRAL.DAT";
inline constexpr char kConfigurationProgram[] = "QUORRAL";

// Reads INVENTOR.DAT from the working folder under the silent handler and deletes it,
// whatever it held: DataFileName (only a valid store name, common::IsStoreName, else left
// empty), ModeNumber, PassBackNumber and ReturnNumber. Items the file does not hold keep
// their start values (empty, 0). Numbers are cut toward zero.
void ReadHandOffFile();

// The line of QUORRAL.DAT without its line end: "MYSTORE",-7,1
std::string HandBackLine(const std::string& store, int pass_back, int return_number);

// Writes QUORRAL.DAT, closes every file and starts QUORRAL, which ends receive. No handler
// is armed: when the file cannot be written or QUORRAL is not there, the console's
// unhandled-error box asks whether to go on, and this returns when the user says yes.
void HandBackAndEnd();

}  // namespace receive
