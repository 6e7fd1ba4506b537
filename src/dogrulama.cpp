// Two runs that install nothing: /dogrula, whether every Startup folder holds a
// release intact (a detection rule's question), and /cikar, the distribution
// folder written where support staff ask for it.
#include <algorithm>

#include "kurulum.h"
#include "yol.h"

namespace vornik {

namespace {

// The words of the fixed line, in the order of Kurulum::DogrulamaDurumu.
constexpr std::string_view durumAdlari[] = {"sağlam", "yok", "başka sürüm", "değişmiş", "okunamadı"};

const Girdi* girdiBul(const std::vector<Girdi>& girdiler, std::string_view ad) {
    const Girdi* bulunan = nullptr;
    for (const Girdi& g : girdiler) {
        if (adlarAyniMi(g.ad, ad) && (!bulunan || g.ad == ad)) bulunan = &g;
    }
    return bulunan;
}

}  // namespace

Kurulum::Dogrulama Kurulum::dogrula(std::string_view hedef, std::string_view surum) {
    using enum DogrulamaDurumu;
    // Read only: opened as the installation opens it, nothing followed through a
    // link below it. An error is an answer of its own, never "missing".
    Sonuc<std::unique_ptr<Klasor>> t = hedefiAc(hedef);
    Sonuc<std::vector<Girdi>> girdiler;
    if (!t.hata) girdiler = listele(*t.deger);
    if (t.hata || girdiler.hata) return {okunamadi, (t.hata ? t.hata : girdiler.hata).metin};

    // An earlier release's folder is a leftover of ours: with the distribution
    // folder, a changed one; alone, another release.
    std::string eskiKlasor;
    for (std::string_view kalan = ayar_.eski; eskiKlasor.empty();) {
        const size_t bar = kalan.find('|');
        // As eskiKlasorleriSil takes the names.
        const std::string_view ad = kalan.substr(0, bar);
        if (!bosluklariKirp(ad).empty() && !adlarAyniMi(ad, ayar_.dagitim)) {
            if (const Girdi* g = girdiBul(girdiler.deger, ad); g && g->klasor) eskiKlasor = g->ad;
        }
        if (bar == std::string_view::npos) break;
        kalan.remove_prefix(bar + 1);
    }
    const Girdi* dagitim = girdiBul(girdiler.deger, ayar_.dagitim);
    if (!dagitim) {
        if (eskiKlasor.empty()) return {yok, {}};
        return {baskaSurum, "eski sürümün klasörü " + eskiKlasor};
    }
    const std::string dagitimYolu = t.deger->altYol(dagitim->ad);
    if (dagitim->bag) return {degismis, bagHatasi("open", dagitimYolu).metin};
    if (!dagitim->klasor) return {degismis, "klasör değil"};

    // Every payload file present with its bytes, no temporary file of ours, and
    // at the top no add-in file the release does not carry. The first difference
    // decides; an error reading decides before it.
    struct Okunan {
        std::string agacYolu;
        std::unique_ptr<Klasor> klasor;
        std::vector<Girdi> girdiler;
    };
    std::vector<Okunan> klasorler;
    std::string fark;
    Hata okuma;
    auto ac = [&](std::string agacYolu, Sonuc<std::unique_ptr<Klasor>> k) {
        Sonuc<std::vector<Girdi>> g;
        if (!k.hata) g = listele(*k.deger);
        if (k.hata || g.hata) {
            okuma = k.hata ? k.hata : g.hata;
            return false;
        }
        klasorler.push_back({std::move(agacYolu), std::move(k.deger), std::move(g.deger)});
        return true;
    };
    if (!ac("payload", t.deger->klasorAc(dagitim->ad))) return {okunamadi, okuma.metin};
    payload_.gez([&](std::string_view yol, std::string_view ad, bool klasor) -> Hata {
        if (yol == "payload" || ad == ".gitkeep" || !fark.empty() || okuma) return {};
        const std::string_view ustYol = yol.substr(0, yol.rfind('/'));
        const auto ust =
            std::find_if(klasorler.begin(), klasorler.end(), [&](const Okunan& o) { return o.agacYolu == ustYol; });
        if (ust == klasorler.end()) return {};  // below a folder already found missing
        // The first difference, by its kind and the file's path below the distribution folder.
        const char* tur = nullptr;
        const Girdi* g = girdiBul(ust->girdiler, ad);
        if (!g) {
            tur = "eksik: ";
        } else if (g->bag) {
            tur = "bağ: ";
        } else if (klasor != g->klasor) {
            tur = klasor ? "klasör değil: " : "klasör: ";
        } else if (klasor) {
            ac(std::string(yol), ust->klasor->klasorAc(g->ad));
        } else {
            const Sonuc<std::span<const std::byte>> veri = payload_.oku(yol);
            const Sonuc<bool> ayni =
                g->boyut == veri.deger.size() ? ust->klasor->icerikAyniMi(g->ad, veri.deger) : Sonuc<bool>{false, {}};
            if (ayni.hata) okuma = ayni.hata;
            if (!ayni.hata && !ayni.deger) tur = "farklı: ";
        }
        if (tur) fark.assign(tur).append(yol.substr(std::string_view("payload/").size()));
        return {};
    });
    if (okuma) return {okunamadi, okuma.metin};
    for (size_t i = 0; fark.empty() && i < klasorler.size(); ++i) {
        for (const Girdi& g : klasorler[i].girdiler) {
            const bool artik = geciciDosyaMi(g.ad) ||
                               (i == 0 && !g.klasor && eklentiDosyasiMi(g.ad) && !payload_.varMi("payload/" + g.ad));
            if (artik) {
                fark = "artık: " + (klasorler[i].agacYolu + "/" + g.ad).substr(std::string_view("payload/").size());
                break;
            }
        }
    }
    if (fark.empty() && !eskiKlasor.empty()) fark = "eski sürümün klasörü " + eskiKlasor;
    if (!fark.empty()) return {degismis, fark};
    // This program knows the bytes of its own release only.
    if (surum != ayar_.surum) return {baskaSurum, std::string(ayar_.surum)};
    return {saglam, std::string(surum)};
}

int Kurulum::dogrulamayiYap(const std::vector<std::string>& hedefler) {
    using enum DogrulamaDurumu;
    const std::string& surum = *dogrulanacakSurum;
    if (hedefler.empty()) {
        nedenKoy("Alphacam kurulumu bulunamadı; doğrulanacak Startup klasörü yok");
        return 1;
    }
    size_t saglamlar = 0, okunamayanlar = 0;
    for (const std::string& hedef : hedefler) {
        const Dogrulama d = dogrula(hedef, surum);
        const std::string klasor = yolBirlestir(hedef, ayar_.dagitim);
        if (d.ayrinti.empty()) {
            logYaz("doğrulama: %s: %s", durumAdlari[static_cast<int>(d.durum)], klasor);
        } else {
            logYaz("doğrulama: %s: %s: %s", durumAdlari[static_cast<int>(d.durum)], klasor, d.ayrinti);
        }
        saglamlar += d.durum == saglam;
        okunamayanlar += d.durum == okunamadi;
    }
    if (saglamlar == hedefler.size()) return 0;
    const size_t eksikler = hedefler.size() - saglamlar - okunamayanlar;
    if (eksikler == 0) {
        nedenKoy(bicimle("doğrulama: %d Startup klasörü okunamadı", {okunamayanlar}));
        return cikisDogrulanamadi;
    }
    nedenKoy(bicimle("doğrulama: %d Startup klasöründen %d tanesinde %s sürümü sağlam değil",
                     {hedefler.size(), eksikler, surum}));
    return 1;
}

int Kurulum::cikar() {
    const std::string& verilen = *cikarilacakKlasor;
    const Sonuc<std::string> mutlak = os_.mutlakYol(verilen);
    const std::string yol = mutlak.hata ? verilen : mutlak.deger;
    const std::string dagitimYolu = yolBirlestir(yol, ayar_.dagitim);
    logYaz("çıkarılıyor: %s", dagitimYolu);
    // The distribution folder, staged as an installation writes it, and nothing
    // else: no earlier release or leftover goes, no entry is written.
    Hata h = mutlak.hata;
    if (!h) {
        Sonuc<std::unique_ptr<Klasor>> k = hedefiAc(yol);
        h = k.hata ? k.hata : dagitimaKur(*k.deger, false);
    }
    if (h) {
        logYaz("YAZMA HATASI %s: %v", dagitimYolu, h);
        mesaj("Dağıtım dosyaları yazılamadı:\n" + h.metin, stilHata);
        nedenKoy("dağıtım dosyaları yazılamadı: " + h.metin);
        return 1;
    }
    logYaz("çıkarıldı: %s", dagitimYolu);
    mesaj("Dağıtım dosyaları yazıldı:\n" + dagitimYolu, stilBilgi);
    return 0;
}

}  // namespace vornik
