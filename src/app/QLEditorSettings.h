#pragma once
// The text forms of the editor settings: the font text "\"Courier New\", 10, [Bold|Italic],
// [clRed]" and the option set text, as they are stored.

#include <string>
#include <string_view>

#include "app/SetString.h"
#include "runtime/Font.h"

// The type information of TSrcEditorOptions for SetToString / StringToSet.
const TEnumTypeInfo& SrcEditorOptionsTypeInfo();

std::string FontToString(const TFont& Font);
// Sets name, size, colour and style from a font text. Raises EConvertError when the text is not
// laid out as FontToString writes it or holds a bad size or colour; the font may then be changed
// in part, as the reading of settings expects.
void StringToFont(std::string_view Text, TFont& Font);
