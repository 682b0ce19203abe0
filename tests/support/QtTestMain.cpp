// GoogleTest's main with a QCoreApplication, for the Windows build: there a
// worker thread that read a picture through Qt and ends while no application
// object exists crashes in Qt's clean-up of the thread's data.

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    const QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
