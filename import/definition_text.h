// The plain-text steps every import shares, on UTF-8 text: the head line
// of a definition, the markup of the sources, the parts of speech they
// mark, and what a source says about its licence.
#ifndef LEXORA_IMPORT_DEFINITION_TEXT_H_
#define LEXORA_IMPORT_DEFINITION_TEXT_H_

#include <string>
#include <string_view>
#include <vector>

namespace lexora::import {

// A definition's first line often repeats its head word: alone ("hacker"),
// with a pronunciation between slashes ("cat /kæt/") or, in the
// collaborative dictionary's style, as "Bear \Bear\ (b[^a]r), v. t. ...".
// *rest is the definition without that repetition, *phonetic the
// pronunciation it held (else left as it is). A first line that does
// not begin with the head word stays in *rest, and the result is false.
bool SplitHeadLine(const std::string& word, std::string_view definition,
                   std::string* phonetic, std::string* rest);

// The first line of text, without blanks around it.
std::string FirstLine(std::string_view text);

// The sentence of text that states its licence (names a licence, the
// public domain or a copyright), blanks and line ends made single blanks;
// "" when none does.
std::string FindLicence(std::string_view text);

// Pango markup (StarDict's type g) as plain text: tags left out, the five
// entities and numeric character references decoded.
std::string StripPangoMarkup(std::string_view text);

// A definition as paragraphs of plain text: the lines of each paragraph
// (paragraphs end at an empty line or where a numbered sense begins)
// joined by single blanks; cross-reference braces ({word} -> word) taken
// away; lines that only cite a source edition ("[1913 Webster]") left out.
std::vector<std::string> Paragraphs(std::string_view definition);

// Parts of speech as the sources mark them at the start of a text ("n.",
// "v. t.", "adj.", "<n>", "interj."), each with the marker byte of the
// entry text it becomes. Finds one at the start of text (after blanks and
// a comma): *marker is set and *length is how many bytes it takes.
bool FindPartOfSpeech(std::string_view text, unsigned char* marker,
                      size_t* length);

}  // namespace lexora::import

#endif  // LEXORA_IMPORT_DEFINITION_TEXT_H_
