#pragma once

#include <QString>

// An index of our own for finding a text anywhere inside a column: the engine's full-text index holds, for each
// title, every run of three characters of its number and of its name (case folded as like() folds), each as a short
// ASCII token tagged with its column. A text that contains a run of plain characters holds all of that run's
// three-character pieces, so only the titles holding them all can match; like() then decides among those few.
namespace db::grams {

// The column tags of the title's tokens.
inline constexpr char16_t kNumber = u'n';
inline constexpr char16_t kName = u'm';

// The tokens of a stored text, separated by spaces; empty for a text shorter than three characters. Two different
// pieces may share a token: the tokens only narrow the candidates, like() still decides.
QString ofText(const QString& text, char16_t tag);

// The tokens every text matching the like pattern holds (those of its runs of plain characters, wildcards and sets
// left out); empty when the pattern has no such run of three characters, and the candidates cannot be narrowed.
QString ofPattern(const QString& pattern, char16_t tag);

}  // namespace db::grams
