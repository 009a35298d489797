// SPDX-License-Identifier: GPL-3.0-or-later
// Saves two large property lists in turn to one path, for ever, printing "ready" after the
// first save. The atomic-save test kills it at random moments and reads what is left.
#include "PropertyList.h"

#include <QVariantList>
#include <QVariantMap>

#include <cstdio>

QVariantMap payload(int generation)
{
    QVariantList rows;
    for (int i = 0; i < 4000; ++i)
        rows.append(QVariantMap{{QStringLiteral("name"), QStringLiteral("row %1").arg(i)},
                                {QStringLiteral("generation"), generation},
                                {QStringLiteral("oct"), QStringLiteral("223334")}});
    return {{QStringLiteral("generation"), generation}, {QStringLiteral("rows"), rows}};
}

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    const QVariantMap tables[2] = {payload(1), payload(2)};
    for (long n = 0;; ++n) {
        if (!PropertyList::write(path, tables[n % 2]))
            return 1;
        if (n == 0) {
            std::puts("ready");
            std::fflush(stdout);
        }
    }
}
