#pragma once

#include <QString>

// Turns recognised screen text, laid out in lines as it stood on screen, into running sentences and paragraphs
// for a translation engine: typographic punctuation and odd spaces made plain, words hyphenated at a line end
// joined, list items and short sentence-ending lines kept apart as paragraphs, line breaks between two CJK
// characters removed and every other single line break turned into a space. Pure; never fails.
QString preprocessOCRText(const QString &text);

// Inserts an empty line before each list item (bullet or number followed by white space) that follows another
// item or a non-empty line other than the first. Lines are separated by line feeds.
QString separateListItems(const QString &text);

// Inserts an empty line after each sentence-ending line that is strictly shorter than three quarters of the
// median length of the text's lines of 5 or more characters, when both it and the next line are non-empty.
QString markShortSentenceEnds(const QString &text);
