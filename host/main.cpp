// The host program: stands for the ERP that loads the report module.
#include "HostMain.h"

int main(int argc, char **argv)
{
    return novra::host::hostMain(argc, argv);
}
