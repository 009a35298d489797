// SPDX-License-Identifier: GPL-3.0-or-later
// Where the promo tests find the packages and lists the package maker wrote for them, and
// the shipped ones.
#pragma once

#include <QFile>
#include <QString>

inline QString fixture(const QString& name)
{
    return QStringLiteral(PROMO_FIXTURES "/") + name;
}

inline QString shippedAsset(const QString& name)
{
    return QStringLiteral(PROMO_ASSETS "/") + name;
}

inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
