// The machine as the shipped executable sees it, through the Win32 wide API.
#pragma once

#include "../sistem.h"
#include "tutamac.h"

namespace vornik {

class Win32Sistem final : public Sistem {
public:
    Win32Sistem();
    ~Win32Sistem() override;
    std::optional<KayitDegeri> kayitDegeri(KayitKoku kok, std::string_view anahtar, std::string_view ad) override;
    Hata kayitYaz(KayitKoku kok, std::string_view anahtar, std::span<const KayitYazimi> degerler) override;
    Hata kayitSil(KayitKoku kok, std::string_view anahtar) override;
    std::optional<std::string> ortamDegiskeni(std::string_view ad) override;
    Sonuc<std::vector<Girdi>> klasorListele(std::string_view yol) override;
    Sonuc<bool> yolSorgula(std::string_view yol) override;
    Sonuc<std::unique_ptr<Klasor>> klasorAc(std::string_view yol, bool baglariIzle) override;
    bool yonetimHakkiVar() override;
    Hata dosyayaEkle(std::string_view yol, std::string_view veri, LogKurali kural) override;
    bool sistemHesabiMi() override;
    Hata yoneticiKlasoru(std::string_view yol) override;
    Sonuc<std::string> mutlakYol(std::string_view yol) override;
    std::optional<std::string> geciciKlasor() override;
    std::optional<std::string> bilinenKlasor(BilinenKlasor k) override;
    Sonuc<std::string> programYolu() override;
    Sonuc<std::span<const std::byte>> programIcerigi() override;
    Hata programKimligi() override;
    Hata yenidenBaslatmadaSil(std::string_view yol) override;
    void ciktiYaz(std::string_view metin) override;
    YerelSaat yerelSaat() override;
    int64_t simdiNs() override;
    std::vector<std::string> surecAdlari() override;
    bool etkilesimliMasaustuVarMi() override;
    int mesajKutusu(std::string_view metin, std::string_view baslik, unsigned stil) override;
    YukseltmeSonucu yoneticiOlarakCalistir(std::string_view program, std::string_view parametreler) override;
    bool msiUrunuVarMi(std::string_view yukseltmeKodu) override;
    Hata surecBaslat(std::string_view program, std::string_view parametreler) override;
    Hata surecleriBekle(std::span<const uint64_t> tutamaclar) override;
    void bekle(uint32_t ms) override;

    KilitSonucu kilitAl(std::string_view ad, uint32_t beklemeMs) override;
    bool ustSurecKilitSahibiMi(std::string_view ad) override;
    void acilCikisHazirla(std::string_view logDosyasi, bool sessiz, LogKurali kural) override;

    // Asks Windows (10 22H2, 11) not to follow junctions made by users without
    // administrator rights, and reads back whether it does.
    void yonlendirmeGuveniIste();

private:
    Tutamac program_;  // the running program's file, opened at start
    const void* programGorunumu_ = nullptr;
    size_t programBoyutu_ = 0;
    // Why the file held is not proven to be the running image.
    Hata programKimligi_;
    Tutamac log_;  // the log, open from its first line to the end of the process
    std::string logYolu_;
    Tutamac kilit_;  // the run's lock, a mutex; held once kilitSahibi_
    bool kilitSahibi_ = false;
    Tutamac sahipIsareti_;  // tells the elevated copy that this process holds the lock
    Tutamac ustSurec_;      // the run that started this one, where it holds the lock
    bool yonlendirmeGuveni_ = false;  // junctions made by users are refused: confirmed by Windows
};

}  // namespace vornik
