// Removing the add-in: what the embedded payload names and files with the
// add-in's extensions go; a folder that still holds other files stays.
#include <algorithm>

#include "kurulum.h"
#include "yol.h"

namespace vornik {

Kurulum::KaldirmaSonucu Kurulum::dagitimiKaldir(std::string_view dagitimKlasoru) {
    KaldirmaSonucu s;
    const Sonuc<YolTuru> tur = os_.yolTuru(dagitimKlasoru);
    if (tur.hata || tur.deger == YolTuru::yok) {
        s.hata = tur.hata;
        return s;
    }
    s.kuruluydu = true;
    if (tur.deger == YolTuru::bag) {
        s.hata = bagHatasi("open", dagitimKlasoru);
        return s;
    }
    if (tur.deger == YolTuru::dosya) {
        s.hata = Hata::yeni("open " + std::string(dagitimKlasoru) + ": not a directory");
        return s;
    }
    auto hatayiTut = [&s](Hata h) {
        if (h && !s.hata) s.hata = std::move(h);
    };

    // The distribution folder and the payload's folders that stand in it, each
    // with its path in the tree ("payload", "payload/alt", ...). A link where a
    // folder belongs is removed as itself.
    struct Klasor {
        std::string yol, agacYolu;
    };
    std::vector<Klasor> klasorler{{std::string(dagitimKlasoru), "payload"}};
    payload_.gez([&](std::string_view yol, std::string_view, bool klasor) -> Hata {
        if (!klasor || yol == "payload") return {};
        // Only folders whose parent is one of ours: nothing below a link or a file.
        const std::string_view ust = yol.substr(0, yol.rfind('/'));
        const auto ustu =
            std::find_if(klasorler.begin(), klasorler.end(), [&](const Klasor& k) { return k.agacYolu == ust; });
        if (ustu == klasorler.end()) return {};
        const std::string p = yolBirlestir(ustu->yol, yol.substr(yol.rfind('/') + 1));
        const Sonuc<YolTuru> t = os_.yolTuru(p);
        if (t.hata) {
            hatayiTut(t.hata);
        } else if (t.deger == YolTuru::bag) {
            hatayiTut(os_.agacSil(p));
        } else if (t.deger == YolTuru::klasor) {
            klasorler.push_back({p, std::string(yol)});
        }
        return {};
    });

    // Files: those the payload names, then at the top also the add-in's leftover
    // kinds, and anywhere the temporary files of an interrupted installation.
    for (const Klasor& k : klasorler) {
        const Sonuc<std::vector<Girdi>> girdiler = os_.klasorListele(k.yol);
        if (girdiler.hata) {
            hatayiTut(girdiler.hata);
            continue;
        }
        for (const Girdi& g : girdiler.deger) {
            if (g.klasor) continue;
            const bool bizim = payload_.varMi(k.agacYolu + "/" + g.ad) || geciciDosyaMi(g.ad) ||
                               (k.agacYolu == "payload" && eklentiDosyasiMi(g.ad));
            if (!bizim) continue;
            hatayiTut(adiSil(yolBirlestir(k.yol, g.ad), g.bag));
        }
    }

    // Folders, deepest first, where nothing else is left in them.
    for (auto k = klasorler.rbegin(); k != klasorler.rend(); ++k) {
        const Sonuc<std::vector<Girdi>> kalan = os_.klasorListele(k->yol);
        if (kalan.hata || !kalan.deger.empty()) {
            if (k->agacYolu == "payload") s.klasorKaldi = true;
            continue;
        }
        hatayiTut(os_.klasorSil(k->yol));
    }
    return s;
}

int Kurulum::kaldirmayiYap(const std::vector<std::string>& hedefler) {
    std::vector<std::string> hatalar, kalanlar;
    int kaldirilan = 0;
    for (const std::string& hedef : hedefler) {
        eskiKlasorleriSil(hedef);
        const std::string dagitimKlasoru = yolBirlestir(hedef, ayar_.dagitim);
        const KaldirmaSonucu k = dagitimiKaldir(dagitimKlasoru);
        if (k.hata) {
            logYaz("KALDIRMA HATASI %s: %v", dagitimKlasoru, k.hata);
            hatalar.push_back(dagitimKlasoru + " : " + k.hata.metin);
        } else if (!k.kuruluydu) {
            logYaz("kurulu değil: %s", dagitimKlasoru);
        } else {
            if (k.klasorKaldi) {
                logYaz("klasör kaldı, eklentiye ait olmayan dosyalar içeriyor: %s", dagitimKlasoru);
                kalanlar.push_back(dagitimKlasoru);
            }
            logYaz("kaldırıldı: %s", dagitimKlasoru);
            ++kaldirilan;
        }
    }

    if (!hatalar.empty()) {
        std::string m = "Kaldırmada hata oluştu:";
        for (const std::string& h : hatalar) m += "\n" + h;
        m += "\n\n"
             "Alphacam AÇIKSA kapatıp kaldırmayı yeniden çalıştırın (açık eklenti dosyaları kilitlidir). "
             "Hata sürerse kaldırmayı sağ tık > 'Yönetici olarak çalıştır' ile başlatın.";
        mesaj(m, stilHata);
        return 1;
    }
    if (kaldirilan == 0) {
        mesaj(urunAdi() + " bu bilgisayarda kurulu değil; kaldırılacak bir şey bulunamadı.", stilBilgi);
        return 0;
    }
    std::string tamam = urunAdi() + " kaldırıldı";
    if (kaldirilan > 1) tamam += bicimle(" (%d Alphacam kurulumundan)", {kaldirilan});
    tamam += ".";
    if (!kalanlar.empty()) {
        tamam += "\n\nEklentiye ait olmayan dosyalar içerdiği için yerinde bırakılan klasörler:";
        for (const std::string& k : kalanlar) tamam += "\n" + k;
    }
    mesaj(tamam, stilBilgi);
    return 0;
}

}  // namespace vornik
