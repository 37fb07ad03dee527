#include <QApplication>
#include <gtest/gtest.h>

#include "db/AppDatabase.h"
#include "ui/shell/DesktopSetup.h"

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                      : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // The font, Qt's Chinese texts and the windows' accessible roles, as the program has them.
    PrepareDesktop();
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    CloseSharedDb();
    return result;
}
