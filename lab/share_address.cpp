// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/share_address.h"

#include <QStringList>
#include <QUrl>

namespace sotrilka {
namespace lab {

namespace {

// A value as the page's URLSearchParams reads it back: what is not plain is escaped, but
// the characters the controls are written with stay readable.
QString Value(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text, "=:@,/"));
}

QString Latin1(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QString ShareAddress(const QString& page, const TSharedRun& run) {
    QStringList query;
    if (!run.World.isEmpty()) query << "world=" + Value(run.World);
    for (const run::SettingValue& s : run.Settings)
        query << "set=" + Value(Latin1(SettingOf(s.id).Name) + '=' + QString::number(s.value));
    if (run.Seed != 0) query << "seed=" + QString::number(run.Seed);
    if (run.Lite) query << "lite=1";
    if (run.Ticks) query << "ticks=" + QString::number(*run.Ticks);
    for (const run::Control& c : run.Controls)
        query << "at=" + Value(QString::fromStdString(run::controlText(c)));
    QString address = page;
    if (!query.isEmpty()) address += '?' + query.join('&');
    if (!run.Png.isEmpty())
        address += "#png=" + QString::fromLatin1(run.Png.toBase64(QByteArray::Base64UrlEncoding |
                                                                  QByteArray::OmitTrailingEquals));
    return address;
}

}  // namespace lab
}  // namespace sotrilka
