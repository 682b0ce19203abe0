/*
 * Creates the application object, starts it, and always returns 0.
 */
#include "app/AlbumApp.h"

int main(int argc, char** argv)
{
    CAlbumApp theApp(argc, argv);
    theApp.InitInstance();
    return 0;
}
