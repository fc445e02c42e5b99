// The runner stands where the phone's host application stands.
#include <cstdio>

int main() {
    std::printf("runner: no game yet\n");
    return 0;
}
