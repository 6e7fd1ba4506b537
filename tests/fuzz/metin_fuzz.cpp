// UTF-8 and the formatter: UTF-16 survives a trip through UTF-8, %q gives valid
// printable UTF-8 that reads back as the very bytes it quoted, %d gives what the
// library gives for signed and unsigned numbers.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "metin.h"

using namespace vornik;

namespace {

void kontrol(bool dogru, const char* ne, const std::string& m) {
    if (dogru) return;
    std::fprintf(stderr, "%s: \"%s\"\n", ne, m.c_str());
    std::abort();
}

int onaltilik(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Reads back what tirnakla wrote, as Go's strconv.Unquote would; false when it
// is not a quoted text.
bool tirnakCoz(const std::string& q, std::string& m) {
    if (q.size() < 2 || q.front() != '"' || q.back() != '"') return false;
    for (size_t i = 1; i + 1 < q.size();) {
        const char c = q[i++];
        if (c == '"') return false;
        if (c != '\\') {
            m += c;
            continue;
        }
        if (i + 1 >= q.size()) return false;
        const char e = q[i++];
        const char* basit = std::strchr("\"\\abfnrtv", e);
        if (basit && e) {
            m += "\"\\\a\b\f\n\r\t\v"[basit - "\"\\abfnrtv"];
            continue;
        }
        const int basamak = e == 'x' ? 2 : e == 'u' ? 4 : e == 'U' ? 8 : 0;
        if (!basamak || i + basamak >= q.size()) return false;
        uint32_t d = 0;
        for (int k = 0; k < basamak; ++k) {
            const int h = onaltilik(q[i++]);
            if (h < 0) return false;
            d = d << 4 | h;
        }
        if (e == 'x') {
            m += static_cast<char>(d);
        } else {
            if (d > 0x10FFFF) return false;
            kodNoktasiEkle(m, d);
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* veri, size_t boyut) {
    const std::string m(reinterpret_cast<const char*>(veri), boyut);

    // UTF-16 -> UTF-8 -> UTF-16, unpaired surrogates too.
    std::u16string s;
    for (size_t i = 0; i + 1 < boyut; i += 2) s += static_cast<char16_t>(veri[i] | veri[i + 1] << 8);
    kontrol(utf16ya(utf8e(s)) == s, "UTF-16 lost on the way through UTF-8", m);
    const std::u16string u = utf16ya(m);
    kontrol(utf16ya(utf8e(u)) == u, "UTF-16 of any bytes lost on the way through UTF-8", m);

    // %q: valid, printable, and the same bytes again.
    const std::string q = bicimle("%q", {m});
    kontrol(q == tirnakla(m), "%q is not tirnakla", m);
    for (size_t i = 0; i < q.size();) {
        const KodNoktasi k = kodNoktasiOku(q, i);
        kontrol(k.gecerli && (yazdirilabilirMi(k.deger) || k.deger == ' '), "%q wrote an unprintable character", m);
        kontrol(k.deger < 0xD800 || k.deger > 0xDFFF, "%q wrote a surrogate", m);
        i += k.uzunluk;
    }
    std::string geri;
    kontrol(tirnakCoz(q, geri) && geri == m, "%q does not read back", m);
    const std::vector<std::string> liste{m, m};
    kontrol(bicimle("%q", {liste}) == "[" + q + " " + q + "]", "%q of a list", m);

    // %d, signed and unsigned, against the library.
    if (boyut >= 8) {
        uint64_t n;
        std::memcpy(&n, veri, 8);
        const auto i = static_cast<int64_t>(n);
        kontrol(bicimle("%d %d", {n, i}) == std::to_string(n) + " " + std::to_string(i), "%d", m);
        const auto k = static_cast<uint32_t>(n);
        kontrol(bicimle("%d", {k}) == std::to_string(k), "%d of 32 bits", m);
    }

    // Any text as the format: no verb reads past its values.
    const std::string b = bicimle(m, {m, 1, true, liste});
    if (m.find('%') == std::string::npos) kontrol(b == m, "text without verbs changed", m);
    return 0;
}
