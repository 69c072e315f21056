#include "gui/text.h"

#include <QStringDecoder>

#include "app/editor_text.h"
#include "resources/language.h"
#include "resources/strings.h"

namespace kavrion {

QString ShowText(std::string_view bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (!utf8.hasError()) return text;
    text.clear();
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (unsigned char c : bytes)
        text.append(QChar(static_cast<char16_t>(Cp1252ToUnicode(c))));
    return text;
}

QString TableText(int id) {
    const std::string_view t = LoadString(id);
    return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
}

QString MenuText(std::string_view menuText) {
    menuText = Tr("Menus", menuText);
    const auto tab = menuText.find('\t');
    const std::string_view t = menuText.substr(0, tab);
    return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
}

QString Ui(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString PlainText(std::string_view menuText) {
    QString t = MenuText(menuText);
    t.remove(QLatin1Char('&'));
    return t;
}

} // namespace kavrion
