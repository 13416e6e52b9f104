#pragma once

#include <QString>

namespace db {

// Text as the engine hands it back. QString::fromUtf8 treats a leading byte-order mark as a marker and drops it; a
// stored text that starts with U+FEFF must come back as it was typed.
inline QString textFromEngine(const char* bytes, int size) {
    int start = 0;
    while (size - start >= 3 && static_cast<unsigned char>(bytes[start]) == 0xEF &&
           static_cast<unsigned char>(bytes[start + 1]) == 0xBB && static_cast<unsigned char>(bytes[start + 2]) == 0xBF)
        start += 3;
    if (start == 0) return QString::fromUtf8(bytes, size);
    return QString(start / 3, QChar(0xFEFF)) + QString::fromUtf8(bytes + start, size - start);
}

// A NUL ends the engine's reading of an SQL text and cannot be shown or typed back: it never reaches the database.
inline QString withoutNul(const QString& text) {
    if (!text.contains(QChar(0))) return text;
    QString out = text;
    out.remove(QChar(0));
    return out;
}

}  // namespace db
