#include "db/Grams.h"

#include <algorithm>
#include <vector>

namespace db::grams {

namespace {
// Three folded characters hashed into 24 bits: short tokens keep the index small.
quint32 pieceHash(const QChar* piece) {
    quint32 h = 2166136261u;
    for (int i = 0; i < 3; ++i) {
        h = (h ^ piece[i].unicode()) * 16777619u;
    }
    return (h >> 24) ^ (h & 0xffffffu);
}

void addPieces(const QChar* folded, int size, std::vector<quint32>& out) {
    for (int i = 0; i + 3 <= size; ++i) out.push_back(pieceHash(folded + i));
}

QString tokens(std::vector<quint32>& hashes, char16_t tag) {
    std::sort(hashes.begin(), hashes.end());
    hashes.erase(std::unique(hashes.begin(), hashes.end()), hashes.end());
    static const char16_t digits[] = u"0123456789abcdef";
    // Written character by character: the whole catalogue passes through here when an older file is upgraded.
    QString out(int(hashes.size()) * 8 - (hashes.empty() ? 0 : 1), Qt::Uninitialized);
    QChar* at = out.data();
    for (const quint32 h : hashes) {
        if (at != out.data()) *at++ = u' ';
        *at++ = QChar(tag);
        for (int shift = 20; shift >= 0; shift -= 4) *at++ = QChar(digits[(h >> shift) & 0xf]);
    }
    return out;
}
}  // namespace

QString ofText(const QString& text, char16_t tag) {
    const QString folded = text.toCaseFolded();
    std::vector<quint32> hashes;
    addPieces(folded.constData(), int(folded.size()), hashes);
    return tokens(hashes, tag);
}

QString ofPattern(const QString& pattern, char16_t tag) {
    // Read as like() reads its pattern: folded first, then * ? # and [sets] (a [ without its ] is a plain character).
    const QString p = pattern.toCaseFolded();
    std::vector<quint32> hashes;
    QString run;
    auto endRun = [&] {
        addPieces(run.constData(), int(run.size()), hashes);
        run.clear();
    };
    for (int i = 0; i < p.size(); ++i) {
        const QChar c = p[i];
        if (c == u'*' || c == u'?' || c == u'#') {
            endRun();
        } else if (c == u'[' && p.indexOf(u']', i + 2) > 0) {
            endRun();
            i = int(p.indexOf(u']', i + 2));
        } else {
            run += c;
        }
    }
    endRun();
    return tokens(hashes, tag);
}

}  // namespace db::grams
