// The payload tree against brute force: the walk visits every entry once, each
// folder right before its contents and names in byte order; oku finds exactly
// the tree's own paths, varMi every path Windows takes for one of them.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "metin.h"
#include "payload.h"

using namespace vornik;

namespace {

void kontrol(bool dogru, const char* ne, const std::string& yol = {}) {
    if (dogru) return;
    std::fprintf(stderr, "%s: \"%s\"\n", ne, yol.c_str());
    std::abort();
}

// Names that sort and compare in awkward ways: case pairs, the Turkish i's, a
// name that is the prefix of another, bytes below and above "/".
const char* const adlar[] = {"a", "A", "a.txt", "a-b", "ab", "Ikon.bmp", "ıkon.bmp", "ikon.BMP", "İkon.bmp", "b",
                             "\x7F", "\xC3", "Vornik Rudir.arb", ".gitkeep", "a b", "z"};

// Walk order, written out: element by element, each compared by bytes.
std::vector<std::string> elemanlar(const std::string& y) {
    std::vector<std::string> e;
    size_t i = 0;
    for (size_t j; (j = y.find('/', i)) != std::string::npos; i = j + 1) e.push_back(y.substr(i, j - i));
    e.push_back(y.substr(i));
    return e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* veri, size_t boyut) {
    // Each byte pair adds an entry: a name below one of the folders so far.
    std::vector<std::string> klasorler{"payload"};
    std::set<std::string> yollar{"payload"};
    std::vector<std::string> dosyalar;
    std::vector<std::string> sorgular;
    size_t i = 0;
    for (; i + 1 < boyut && yollar.size() < 64; i += 2) {
        const std::string& ust = klasorler[veri[i] % klasorler.size()];
        const std::string yol = ust + "/" + adlar[(veri[i + 1] & 0x7F) % std::size(adlar)];
        if (!yollar.insert(yol).second) {
            sorgular.push_back(yol);
            continue;
        }
        if (veri[i + 1] & 0x80) {
            klasorler.push_back(yol);
        } else {
            dosyalar.push_back(yol);
        }
    }
    static const unsigned char icerik[] = "x";
    std::vector<PayloadGirdisi> girdiler;
    for (const std::string& k : klasorler) girdiler.push_back({k, true, nullptr, 0});
    for (const std::string& d : dosyalar) girdiler.push_back({d, false, icerik, 1});
    std::reverse(girdiler.begin(), girdiler.end());
    const PayloadAgaci agac(girdiler);

    std::vector<std::string> beklenen(yollar.begin(), yollar.end());
    std::sort(beklenen.begin(), beklenen.end(),
              [](const std::string& a, const std::string& b) { return elemanlar(a) < elemanlar(b); });
    std::vector<std::string> gezilen;
    agac.gez([&](std::string_view yol, std::string_view ad, bool klasor) -> Hata {
        kontrol(yol.ends_with(ad) && (yol == "payload" || yol[yol.size() - ad.size() - 1] == '/'), "name of a path",
                std::string(yol));
        kontrol(klasor == std::count(klasorler.begin(), klasorler.end(), yol), "folder or file", std::string(yol));
        gezilen.emplace_back(yol);
        return {};
    });
    kontrol(gezilen == beklenen, "the walk's order");

    // Queries: every path, those seen twice, and each in other letter cases.
    for (const std::string& y : yollar) sorgular.push_back(y);
    for (size_t n = sorgular.size(), k = 0; k < n; ++k) {
        sorgular.push_back(adAnahtari(sorgular[k]));
        for (const char* ad : adlar) sorgular.push_back(sorgular[k] + "/" + ad);
    }
    for (; i < boyut; ++i) sorgular.push_back("payload/" + std::string(adlar[veri[i] % std::size(adlar)]));
    for (const std::string& s : sorgular) {
        const bool dosya = std::count(dosyalar.begin(), dosyalar.end(), s) > 0;
        const Sonuc<std::span<const std::byte>> o = agac.oku(s);
        kontrol(!o.hata == dosya && (!dosya || o.deger.size() == 1), "oku", s);
        const bool var = std::any_of(yollar.begin(), yollar.end(), [&](const std::string& y) { return adlarAyniMi(y, s); });
        kontrol(agac.varMi(s) == var, "varMi", s);
    }
    return 0;
}
