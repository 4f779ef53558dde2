/*
 * Builds the read-only About property page. A disabled Tamreler control sits on the left as the
 * picture, and a column of plain-text lines beside it takes the spare width.
 */
#include "About.h"

#include "Tamreler.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

About::About(QWidget *parent) : TamrelerPropertyPage(QStringLiteral("About"), parent)
{
    setObjectName(QStringLiteral("About"));
    auto *row = new QHBoxLayout(this);
    // The control itself is the picture: it draws the product's fax symbol.
    auto *picture = new Tamreler(this);
    picture->setObjectName(QStringLiteral("imgLogo"));
    picture->setEnabled(false);
    row->addWidget(picture, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    for (const char *line : {"Tamrel Fax Control", "Sends a text or a text file as a fax through a LAN fax server,",
                             "with or without a cover page.", "", "Brellwood"}) {
        auto *l = new QLabel(QLatin1String(line), this);
        // Plain text keeps each line from being read as rich text.
        l->setTextFormat(Qt::PlainText);
        texts->addWidget(l);
    }
    texts->addStretch();
    row->addLayout(texts, 1);
}
