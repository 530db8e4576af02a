// The fastest other way to write a large gradation PNG, for bench/cli_vs_imagemagick_libvips.sh:
// libvips's lazy pipeline for a horizontal black-to-white ramp (vips_grey, vips_linear1 to 8-bit,
// vips_bandjoin of three bands, vips_pngsave at compression 6), computed on its own threads as
// the encoder asks for rows.
//
//   vips_ramp SIZE OUTPUT.png
#include <vips/vips.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (VIPS_INIT(argv[0]) != 0)
        vips_error_exit(nullptr);
    if (argc != 3) {
        std::fprintf(stderr, "usage: vips_ramp SIZE OUTPUT.png\n");
        return 2;
    }
    const int size = std::atoi(argv[1]);
    VipsImage* grey = nullptr;
    VipsImage* ramp = nullptr;
    VipsImage* rgb = nullptr;
    if (vips_grey(&grey, size, size, nullptr) != 0
        || vips_linear1(grey, &ramp, 255.0, 0.0, "uchar", TRUE, nullptr) != 0)
        vips_error_exit(nullptr);
    VipsImage* bands[3] = { ramp, ramp, ramp };
    if (vips_bandjoin(bands, &rgb, 3, nullptr) != 0
        || vips_pngsave(rgb, argv[2], "compression", 6, nullptr) != 0)
        vips_error_exit(nullptr);
    g_object_unref(rgb);
    g_object_unref(ramp);
    g_object_unref(grey);
    vips_shutdown();
    return 0;
}
