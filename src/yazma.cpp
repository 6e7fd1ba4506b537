// Writing the embedded tree into a distribution folder. Every file is staged
// under a temporary name beside its final one; only when all of a folder's files
// are complete are they switched in, each by a rename over its final name. A
// failure puts back what was switched, so a folder holds one whole release or the
// other, and nothing is ever written through a name that stood there before.
#include <algorithm>
#include <utility>

#include "kurulum.h"
#include "yol.h"

namespace vornik {

namespace {

constexpr std::string_view geciciOnEki = ".~vornik-";
constexpr std::string_view geciciSonEki = ".tmp";

}  // namespace

Hata bagHatasi(std::string_view islem, std::string_view yol) {
    return Hata::yeni(std::string(islem) + " " + std::string(yol) +
                      ": is a link (symbolic link or junction), not followed");
}

bool geciciDosyaMi(std::string_view ad) {
    return ad.starts_with(geciciOnEki) && ad.ends_with(geciciSonEki);
}

// A payload file on its way to its final name.
struct Kurulum::Yerlestirme {
    std::string hedef;     // the final name
    std::string yeni;      // the staged copy
    YolTuru onceki;        // what stood at the final name before
    std::string eski;      // a second name of that, kept until the switch is done
    bool tasindi = false;  // the old one was moved away rather than given a second name
};

Hata Kurulum::dagitimaKur(std::string_view dagitimKlasoru) {
    const Sonuc<YolTuru> tur = os_.yolTuru(dagitimKlasoru);
    if (tur.hata) return tur.hata;
    if (tur.deger == YolTuru::bag) return bagHatasi("open", dagitimKlasoru);
    artiklariSil(dagitimKlasoru);
    return payloadiYaz(dagitimKlasoru);
}

Hata Kurulum::klasorleriOlustur(std::string_view yol) {
    const Sonuc<bool> durum = os_.yolSorgula(yol);
    if (!durum.hata) {
        if (durum.deger) return {};
        return Hata::yeni("mkdir " + std::string(yol) + ": not a directory");
    }
    const std::string ust = ustKlasor(yol);
    if (ust != yol && ust != ".") {
        if (Hata h = klasorleriOlustur(ust)) return h;
    }
    if (Hata h = os_.klasorYap(yol)) {
        // Someone else may have made it meanwhile.
        const Sonuc<bool> sonra = os_.yolSorgula(yol);
        if (!sonra.hata && sonra.deger) return {};
        return h;
    }
    return {};
}

Hata Kurulum::bagsizKlasor(std::string_view yol, std::vector<Girdi>& girdiler) {
    const Sonuc<YolTuru> tur = os_.yolTuru(yol);
    if (tur.hata) return tur.hata;
    switch (tur.deger) {
        case YolTuru::bag:
            return bagHatasi("mkdir", yol);
        case YolTuru::dosya:
            return Hata::yeni("mkdir " + std::string(yol) + ": not a directory");
        case YolTuru::yok:
            return os_.klasorYap(yol);
        case YolTuru::klasor:
            break;
    }
    Sonuc<std::vector<Girdi>> liste = os_.klasorListele(yol);
    if (liste.hata) return liste.hata;
    // Temporary files that an interrupted run left go first.
    for (const Girdi& g : liste.deger) {
        if (g.klasor || !geciciDosyaMi(g.ad)) continue;
        adiSil(yolBirlestir(yol, g.ad), g.bag);
    }
    girdiler = std::move(liste.deger);
    return {};
}

std::string Kurulum::geciciAd(std::string_view klasor, std::string_view tur) {
    return yolBirlestir(klasor,
                        bicimle("%s%s-%d-%d%s", {geciciOnEki, tur, os_.simdiNs(), ++geciciSayaci_, geciciSonEki}));
}

Hata Kurulum::payloadiYaz(std::string_view hedef) {
    constexpr std::string_view kok = "payload";
    std::vector<Yerlestirme> dosyalar;
    // What each folder held before, by folder path, from one listing each; the
    // folder asked about is nearly always the last one met.
    std::vector<std::pair<std::string, std::vector<Girdi>>> klasorler;
    auto girdileri = [&klasorler](const std::string& klasor) -> std::vector<Girdi>& {
        for (auto k = klasorler.rbegin(); k != klasorler.rend(); ++k) {
            if (k->first == klasor) return k->second;
        }
        return klasorler.emplace_back(klasor, std::vector<Girdi>{}).second;
    };
    const Hata h = payload_.gez([&](std::string_view yol, std::string_view ad, bool klasor) -> Hata {
        std::string_view goreli = yol.substr(kok.size());
        if (!goreli.empty() && goreli.front() == '/') goreli.remove_prefix(1);
        if (goreli.empty()) {
            if (Hata h = klasorleriOlustur(ustKlasor(hedef))) return h;
            return bagsizKlasor(hedef, girdileri(std::string(hedef)));
        }
        if (ad == ".gitkeep") return {};
        std::string ic(goreli);
        std::replace(ic.begin(), ic.end(), '/', '\\');
        std::string hedefYol = yolBirlestir(hedef, ic);
        // Directories come before their contents in the walk: the parent is there.
        if (klasor) return bagsizKlasor(hedefYol, girdileri(hedefYol));
        const Sonuc<std::span<const std::byte>> veri = payload_.oku(yol);
        if (veri.hata) return veri.hata;
        YolTuru onceki = YolTuru::yok;
        for (const Girdi& g : girdileri(ustKlasor(hedefYol))) {
            if (!harfDuyarsizEsitMi(g.ad, ad)) continue;
            onceki = g.bag ? YolTuru::bag : g.klasor ? YolTuru::klasor : YolTuru::dosya;
            // A file that already holds these bytes stays as it is.
            if (onceki == YolTuru::dosya && g.boyut == veri.deger.size()) {
                const Sonuc<bool> ayni = os_.icerikAyniMi(hedefYol, veri.deger);
                if (!ayni.hata && ayni.deger) return {};
            }
        }
        if (onceki == YolTuru::klasor) return Hata::yeni("open " + hedefYol + ": is a directory");
        std::string yeni = geciciAd(ustKlasor(hedefYol), "yeni");
        dosyalar.push_back({std::move(hedefYol), std::move(yeni), onceki, {}, false});
        return os_.yeniDosyaYaz(dosyalar.back().yeni, veri.deger);
    });
    if (h) {
        for (const Yerlestirme& d : dosyalar) os_.dosyaSil(d.yeni);
        return h;
    }
    return yerlerineKoy(dosyalar);
}

Hata Kurulum::yerlerineKoy(std::vector<Yerlestirme>& dosyalar) {
    Hata h;
    size_t i = 0;
    for (; i < dosyalar.size(); ++i) {
        Yerlestirme& d = dosyalar[i];
        if (d.onceki != YolTuru::yok) {
            // The old file keeps a second name, so that its final name is never
            // missing: the rename below replaces it in one step. Where the file
            // system has no hard links, or a link stands there, it is moved aside.
            d.eski = geciciAd(ustKlasor(d.hedef), "eski");
            if (d.onceki == YolTuru::bag || os_.ikinciAdVer(d.hedef, d.eski)) {
                if ((h = os_.yenidenAdlandir(d.hedef, d.eski))) {
                    d.eski.clear();
                    break;
                }
                d.tasindi = true;
            }
        }
        if ((h = os_.yenidenAdlandir(d.yeni, d.hedef))) break;
    }
    if (!h) {
        for (const Yerlestirme& d : dosyalar) {
            if (!d.eski.empty()) adiSil(d.eski, d.onceki == YolTuru::bag);
        }
        return {};
    }
    // Back to the old release: the file that failed, then those switched before
    // it, newest first. The new copies not yet switched go.
    for (size_t j = i + 1; j-- > 0;) {
        const Yerlestirme& d = dosyalar[j];
        const bool yerlesti = j < i;
        Hata g;
        if (!d.eski.empty() && (yerlesti || d.tasindi)) {
            g = os_.yenidenAdlandir(d.eski, d.hedef);
        } else if (!d.eski.empty()) {
            os_.dosyaSil(d.eski);  // the file that failed kept its name: its second name goes
        } else if (yerlesti) {
            g = os_.dosyaSil(d.hedef);
        }
        if (g) logYaz("geri alınamadı %s: %v", d.hedef, g);
    }
    for (size_t k = i; k < dosyalar.size(); ++k) os_.dosyaSil(dosyalar[k].yeni);
    return h;
}

}  // namespace vornik
