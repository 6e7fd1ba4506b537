// Write access to the Startup folders, and the restart with administrator rights.
#include "kurulum.h"
#include "yol.h"

namespace vornik {

std::optional<int> Kurulum::yazmaIzniAsamasi(const std::vector<std::string>& hedefler) {
    bool hepsi = true;
    for (const std::string& hedef : hedefler) {
        if (!yazilabilirMi(hedef)) {
            logYaz("yazma izni YOK: %s", hedef);
            hepsi = false;
        }
    }
    // An entry per machine, and its copy under Program Files, are changed with
    // administrator rights only: without them the run would leave it stale.
    if (!yonetici() && kayitVar(KayitKoku::makine)) {
        logYaz("yazma izni YOK: %s", kayitYolu(KayitKoku::makine));
        hepsi = false;
    }
    if (hepsi) return std::nullopt;
    logYaz("yönetici gerekiyor → yükseltme");
    return yoneticiOlarakBaslat();
}

bool Kurulum::yazilabilirMi(std::string_view klasor) {
    // A folder that does not exist yet is judged by its nearest existing ancestor.
    std::string k(klasor);
    while (!k.empty()) {
        if (klasorVarMi(k)) break;
        std::string ust = ustKlasor(k);
        if (ust == k) return false;
        k = std::move(ust);
    }
    // The probe only makes and removes a file of its own, by handle: it may follow
    // a link, and leaves refusing one to the installation itself.
    Sonuc<std::unique_ptr<Klasor>> acik = os_.klasorAc(k, true);
    if (acik.hata) return false;
    const std::string deneme = bicimle("vornik-yazma-testi-%d.tmp", {os_.simdiNs()});
    const bool yazildi = !acik.deger->yeniDosyaYaz(deneme, {});
    acik.deger->sil(deneme);  // also after a failed write, which may have made it
    return yazildi;
}

int Kurulum::yoneticiOlarakBaslat() {
    if (sessiz) {
        logYaz("(sessiz) yönetici yükseltmesi atlandı — çıkış 2");
        return 2;
    }
    const Sonuc<std::string> program = os_.programYolu();
    if (program.hata) {
        mesaj("Kurulum kendini yönetici olarak başlatamadı: " + program.hata.metin, stilHata);
        return 1;
    }
    // The copy is not handed the path given with /LOG= (see kur).
    if (!secilenLog_.empty()) logYaz("yükseltilmiş kopyanın logu: %s", varsayilanLogDosyasi());
    const YukseltmeSonucu s = os_.yoneticiOlarakCalistir(program.deger, kaldir ? "/yukselt /kaldir" : "/yukselt");
    switch (s.durum) {
        case YukseltmeSonucu::Durum::baslamadi:
            mesaj(kaldir
                      ? "Bu Alphacam'in Startup klasörü (Program Files) için YÖNETİCİ izni gerekir; izin verilmediği "
                        "için kaldırma yapılamadı.\n"
                        "\n"
                        "Kaldırmayı yeniden çalıştırıp UAC sorusuna 'Evet' deyin."
                      : "Bu Alphacam'in Startup klasörü (Program Files) için YÖNETİCİ izni gerekir; izin verilmediği "
                        "için kurulum yapılamadı.\n"
                        "\n"
                        "Kurulumu yeniden çalıştırıp UAC sorusuna 'Evet' deyin.",
                  stilHata);
            return 1;
        case YukseltmeSonucu::Durum::tutamacYok:
            return 0;
        case YukseltmeSonucu::Durum::kodYok:
            return 1;
        case YukseltmeSonucu::Durum::bitti:
            yukseltmeYapildi_ = true;
            return static_cast<int>(s.kod);
    }
    return 1;
}

}  // namespace vornik
