// The path functions: cleaning changes nothing a second time and keeps the
// volume, a relative path stays relative, a rooted result holds no "..", a join
// stays on its first part's volume (never a network path made of local parts)
// and is clean, the parent is that of the cleaned path.
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <string_view>

#include "yol.h"

using namespace vornik;

namespace {

void kontrol(bool dogru, const char* ne, std::string_view a, std::string_view b = {}) {
    if (dogru) return;
    std::fprintf(stderr, "%s: \"%.*s\" \"%.*s\"\n", ne, int(a.size()), a.data(), int(b.size()), b.data());
    std::abort();
}

bool ayiriciMi(char c) {
    return c == '\\' || c == '/';
}

// The volume as cleaning writes it: separators as "\".
std::string birim(std::string_view y) {
    std::string c(y.substr(0, birimUzunlugu(y)));
    for (char& k : c) k = k == '/' ? '\\' : k;
    return c;
}

bool agMi(std::string_view y) {
    return birimUzunlugu(y) > 2 && ayiriciMi(y[0]) && ayiriciMi(y[1]);
}

bool noktaNoktaVarMi(std::string_view y) {
    for (size_t i = 0; i < y.size();) {
        size_t j = y.find('\\', i);
        if (j == std::string_view::npos) j = y.size();
        if (y.substr(i, j - i) == "..") return true;
        i = j + 1;
    }
    return false;
}

void temizleme(std::string_view p) {
    const std::string c = yolTemizle(p);
    kontrol(yolTemizle(c) == c, "cleaning again changes the path", p, c);
    kontrol(birim(c) == birim(p), "the volume changed", p, c);
    const std::string_view govde = std::string_view(c).substr(birimUzunlugu(c));
    if (birimUzunlugu(p) == 0) {
        kontrol(!p.empty() && ayiriciMi(p[0]) ? govde.starts_with('\\') : !govde.starts_with('\\'),
                "rooted or not changed", p, c);
    }
    if (govde.starts_with('\\')) kontrol(!noktaNoktaVarMi(govde), "\"..\" in a rooted path", p, c);
    kontrol(c.find('/') == std::string::npos, "a slash left", p, c);
}

void birlestirme(std::string_view a, std::string_view b) {
    const std::string r = yolBirlestir(a, b);
    if (a.empty() && b.empty()) {
        kontrol(r.empty(), "two empty parts", a, b);
        return;
    }
    kontrol(yolTemizle(r) == r, "the join is not clean", a, b);
    if (a.empty()) return;
    const std::string bas = yolTemizle(a);
    // A device or network prefix that lacks its host or share ("\\?\UNC") takes
    // them from what follows; any other volume stays as it is.
    kontrol(birim(r) == birim(bas) || (agMi(bas) && birim(r).starts_with(birim(bas))),
            "the join left its first part's volume", a, b);
    kontrol(agMi(bas) || !agMi(r), "a network path made of local parts", a, b);
}

void ust(std::string_view p) {
    const std::string c = yolTemizle(p);
    const std::string u = ustKlasor(p);
    kontrol(u == ustKlasor(c), "the parent differs from that of the cleaned path", p, u);
    kontrol(yolTemizle(u) == u, "the parent is not clean", p, u);
    kontrol(birim(u) == birim(c), "the parent left the volume", p, u);
    const std::string_view govde = std::string_view(c).substr(birimUzunlugu(c));
    const std::string_view son = govde.substr(govde.rfind('\\') + 1);
    if (u != c && !son.empty()) kontrol(yolBirlestir(u, son) == c, "parent and last element do not give the path", p, u);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* veri, size_t boyut) {
    const std::string_view girdi(reinterpret_cast<const char*>(veri), boyut);
    const size_t ayrac = girdi.find('\0');
    const std::string_view a = girdi.substr(0, ayrac);
    const std::string_view b = ayrac == std::string_view::npos ? std::string_view() : girdi.substr(ayrac + 1);
    temizleme(a);
    temizleme(b);
    ust(a);
    birlestirme(a, b);
    birlestirme(b, a);
    return 0;
}
