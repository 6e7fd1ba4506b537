#include "yol.h"

namespace vornik {

namespace {

bool ayiriciMi(char c) {
    return c == '\\' || c == '/';
}

bool harfMi(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Moves past the next path element starting at i, and the separator after it.
size_t elemanAtla(std::string_view y, size_t i, bool ayiriciyla) {
    while (i < y.size() && !ayiriciMi(y[i])) ++i;
    if (ayiriciyla && i < y.size()) ++i;
    return i;
}

}  // namespace

size_t birimUzunlugu(std::string_view y) {
    if (y.size() >= 2 && harfMi(y[0]) && y[1] == ':') return 2;
    if (y.size() < 3 || !ayiriciMi(y[0]) || !ayiriciMi(y[1])) return 0;
    if (y.size() >= 4 && (y[2] == '?' || y[2] == '.') && ayiriciMi(y[3])) {
        // A device path: \\?\C:, \\.\PIPE, or \\?\UNC\host\share.
        const size_t bas = 4;
        const size_t son = elemanAtla(y, bas, false);
        const std::string_view ilk = y.substr(bas, son - bas);
        if (ilk.size() == 3 && (ilk[0] == 'U' || ilk[0] == 'u') && (ilk[1] == 'N' || ilk[1] == 'n') &&
            (ilk[2] == 'C' || ilk[2] == 'c') && son < y.size()) {
            return elemanAtla(y, elemanAtla(y, son + 1, true), false);
        }
        return son;
    }
    // \\host\share
    if (ayiriciMi(y[2]) || y[2] == '.') return 0;
    const size_t paylasim = elemanAtla(y, 2, true);
    if (paylasim >= y.size() || ayiriciMi(y[paylasim])) return 0;
    return elemanAtla(y, paylasim, false);
}

namespace {

// The part after a volume, cleaned, behind the volume's text c: the volume stays
// what it is, whatever the rest holds.
std::string birimleTemizle(std::string c, std::string_view y) {
    const bool birimsiz = c.empty();
    if (y.empty()) return birimsiz || !ayiriciMi(c[0]) ? c + "." : c;
    const bool kokten = ayiriciMi(y[0]);
    std::string o;   // the cleaned part after the volume
    size_t dur = 0;  // ".." may not remove anything before this point
    size_t r = 0;
    if (kokten) {
        o += '\\';
        r = dur = 1;
    }
    while (r < y.size()) {
        if (ayiriciMi(y[r])) {
            ++r;
        } else if (y[r] == '.' && (r + 1 == y.size() || ayiriciMi(y[r + 1]))) {
            ++r;
        } else if (y[r] == '.' && y[r + 1] == '.' && (r + 2 == y.size() || ayiriciMi(y[r + 2]))) {
            r += 2;
            if (o.size() > dur) {
                size_t w = o.size() - 1;
                while (w > dur && o[w] != '\\') --w;
                o.resize(w);
            } else if (!kokten) {
                if (!o.empty()) o += '\\';
                o += "..";
                dur = o.size();
            }
        } else {
            if ((kokten && o.size() != 1) || (!kokten && !o.empty())) o += '\\';
            while (r < y.size() && !ayiriciMi(y[r])) o += y[r++];
        }
    }
    if (o.empty()) o = ".";
    if (birimsiz) {
        // Removing ".." must not make a volume out of what follows (as Go's
        // filepath.Clean does since CVE-2022-41722): "a\..\C:\x" is not "C:\x",
        // nor "\a\..\??\C:\x" the NT path "\??\C:\x".
        const size_t ilk = o.find('\\', kokten ? 1 : 0);
        if (!kokten && o.substr(0, ilk).find(':') != std::string::npos) return ".\\" + o;
        if (kokten && o.compare(1, ilk == std::string::npos ? std::string::npos : ilk - 1, "??") == 0) {
            return "\\." + o;
        }
    }
    return c + o;
}

// The volume part of a path, with its separators as "\\".
std::string birimi(std::string_view y) {
    std::string c(y.substr(0, birimUzunlugu(y)));
    for (char& k : c) k = k == '/' ? '\\' : k;
    return c;
}

}  // namespace

std::string yolTemizle(std::string_view y) {
    std::string c = birimi(y);
    const size_t birim = c.size();
    return birimleTemizle(std::move(c), y.substr(birim));
}

std::string yolBirlestir(std::string_view a, std::string_view b) {
    if (a.empty()) return b.empty() ? std::string() : yolTemizle(b);
    // After a bare drive nothing comes between: "C:" and "a" give "C:a".
    if (a.size() == 2 && birimUzunlugu(a) == 2) return birimleTemizle(birimi(a), b);
    const std::string bas = yolTemizle(a);
    if (b.empty()) return bas;
    // b's elements follow a's, below a's volume: b brings no volume of its own,
    // so two local parts never make a network path.
    std::string c = birimi(bas);
    const size_t birim = c.size();
    return birimleTemizle(std::move(c), bas.substr(birim) + "\\" + std::string(b));
}

std::string ustKlasor(std::string_view y) {
    const std::string temiz = yolTemizle(y);
    const size_t birim = birimUzunlugu(temiz);
    size_t i = temiz.size();
    while (i > birim && temiz[i - 1] != '\\') --i;
    if (i == temiz.size()) return temiz;  // a volume alone, or a root
    // Keep the root's separator; drop the one before the last element.
    const size_t son = i > birim + 1 ? i - 1 : i;
    return birimleTemizle(temiz.substr(0, birim), std::string_view(temiz).substr(birim, son - birim));
}

std::string_view sonEleman(std::string_view y) {
    size_t i = y.size();
    while (i > 0 && !ayiriciMi(y[i - 1])) --i;
    return y.substr(i);
}

}  // namespace vornik
