// The menu password: its setup screen and the masked field that asks for it. The password
// itself is kept in clear text in the store's LookupFile (lookup_file.h says why); it is
// shown only in the setup screen's field, and an attempt is never written anywhere.
#pragma once

#include <string>

namespace lookup {

// The characters a password may hold.
inline constexpr char kPasswordCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-";

// Whether every character of `password` is allowed (an empty password is).
bool PasswordAllowed(const std::string& password);

// Whether an attempt from InputPassword opens the menu: exactly the stored password, byte
// for byte and of the same length. ESC's result never matches.
bool PasswordMatches(const std::string& attempt, const std::string& stored);

// The masked entry of 8 cells at (row, column): each character typed shows as "*". `text`
// in: "NUMBERS" asks for digits only; out: the characters typed (a-z as A-Z) after [ENTER],
// or the one character 27 after ESC. `back` is the field's background in colour.
void InputPassword(int row, int column, int back, std::string& text);

// The setup screen behind item 3 of the menu; [TAB] stores the password.
void SetMenuPassword();

}  // namespace lookup
