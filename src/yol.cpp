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

bool unciMi(std::string_view y) {
    return y.size() > 2 && ayiriciMi(y[0]) && ayiriciMi(y[1]) && birimUzunlugu(y) > 2;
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

std::string yolTemizle(std::string_view asil) {
    const size_t birim = birimUzunlugu(asil);
    std::string c;
    for (size_t i = 0; i < birim; ++i) c += asil[i] == '/' ? '\\' : asil[i];
    const std::string_view y = asil.substr(birim);
    if (y.empty()) {
        if (birim > 1 && ayiriciMi(asil[0]) && ayiriciMi(asil[1])) return c;
        return c + ".";
    }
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
    return c + o;
}

std::string yolBirlestir(std::string_view a, std::string_view b) {
    if (a.empty() && b.empty()) return {};
    if (a.empty()) return yolTemizle(b);
    if (b.empty()) return yolTemizle(a);
    if (a.size() == 2 && a[1] == ':') return yolTemizle(std::string(a) + std::string(b));
    std::string y = yolTemizle(std::string(a) + "\\" + std::string(b));
    if (!unciMi(y)) return y;
    // Joining must not make a network path out of two local parts.
    const std::string bas = yolTemizle(a);
    if (unciMi(bas)) return y;
    const std::string kuyruk = yolTemizle(b);
    return bas.back() == '\\' ? bas + kuyruk : bas + "\\" + kuyruk;
}

std::string ustKlasor(std::string_view y) {
    const size_t birim = birimUzunlugu(y);
    size_t i = y.size();
    while (i > birim && !ayiriciMi(y[i - 1])) --i;
    std::string birimKismi(y.substr(0, birim));
    for (char& c : birimKismi) c = c == '/' ? '\\' : c;
    const std::string ust = yolTemizle(y.substr(birim, i - birim));
    if (ust == "." && birim > 2) return birimKismi;  // a network share or device root
    return birimKismi + ust;
}

std::string_view sonEleman(std::string_view y) {
    size_t i = y.size();
    while (i > 0 && !ayiriciMi(y[i - 1])) --i;
    return y.substr(i);
}

}  // namespace vornik
