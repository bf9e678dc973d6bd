// Rank noise and the dissolve masks made from it.

#include "editor/PlimEditorDissolve.h"

#include "editor/FaceMath.h"

#include <algorithm>
#include <vector>

using facemath::smoothstep;

// Sums octaves of lattice noise, each finer than the last and with half its weight, then replaces
// each sum by its rank. The same seed and sizes give the same picture.
void PlimEditor::Dissolve::makeRankNoise (juce::Image& image, int width, int height, int seed, int cells, int octaves)
{
    width = juce::jmax (1, width);
    height = juce::jmax (1, height);
    image = juce::Image (juce::Image::SingleChannel, width, height, true, juce::SoftwareImageType());

    const auto count = (size_t) width * (size_t) height;
    std::vector<float> acc (count, 0.0f);
    juce::Random random (seed);

    for (int o = 0; o < octaves; ++o)
    {
        const int columns = juce::jmax (1, cells << o);
        // Rows follow the picture's shape to keep cells roughly square: at 200 by 100 with 5
        // cells, the first octave has 5 columns and 2 rows, the second 10 and 5.
        const int rows = juce::jmax (2, columns * height / width);
        const float weight = 1.0f / (float) (1 << o);

        // One point more than there are cells each way, because the last cell reads ix + 1 and iy
        // + 1.
        std::vector<float> lattice ((size_t) (rows + 1) * (size_t) (columns + 1));

        for (auto& v : lattice)
            v = random.nextFloat();

        const auto at = [&lattice, columns] (int r, int k) { return lattice[(size_t) r * (size_t) (columns + 1) + (size_t) k]; };

        for (int y = 0; y < height; ++y)
        {
            const float fy = (float) y / (float) height * (float) rows;
            const int iy = (int) fy;
            // The eased fraction levels the slope at the lattice points, so the cells' borders do
            // not show as creases.
            const float ty = smoothstep (fy - (float) iy);

            for (int x = 0; x < width; ++x)
            {
                const float fx = (float) x / (float) width * (float) columns;
                const int ix = (int) fx;
                const float tx = smoothstep (fx - (float) ix);
                const float top = at (iy, ix) + (at (iy, ix + 1) - at (iy, ix)) * tx;
                const float bottom = at (iy + 1, ix) + (at (iy + 1, ix + 1) - at (iy + 1, ix)) * tx;
                acc[(size_t) y * (size_t) width + (size_t) x] += (top + (bottom - top) * ty) * weight;
            }
        }
    }

    // Ranks rather than values, so every grey level is equally common and a dissolve
    // uncovers the picture at an even pace.
    std::vector<float> sorted (acc);
    std::sort (sorted.begin(), sorted.end());
    // The highest possible rank, count - 1, lands on 255. A single pixel would divide by zero
    // without the lower limit of 1.
    const float spread = 255.0f / (float) juce::jmax ((int) count - 1, 1);

    const juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < height; ++y)
    {
        auto* line = data.getLinePointer (y);

        for (int x = 0; x < width; ++x)
        {
            const float v = acc[(size_t) y * (size_t) width + (size_t) x];
            // Equal sums get the same grey, since the search finds the first of them.
            const auto rank = std::lower_bound (sorted.begin(), sorted.end(), v) - sorted.begin();
            line[x * data.pixelStride] = (juce::uint8) juce::jlimit (0, 255, juce::roundToInt ((float) rank * spread));
        }
    }
}

void PlimEditor::Dissolve::maskAt (const juce::Image& noise, juce::Image& mask, float t)
{
    if (! noise.isValid() || ! mask.isValid())
        return;

    // The two pictures may differ in size; the loops stay within the area they share.
    const int width = juce::jmin (noise.getWidth(), mask.getWidth());
    const int height = juce::jmin (noise.getHeight(), mask.getHeight());
    // b is the noise level that is half covered. It runs from -25.5 to 280.5, past both ends of
    // the grey range, so that the soft edge is clear of it at either end: at t = 0 even noise 0
    // gives -25, cut to 0, and at t = 1 noise 255 gives 281, cut to 255.
    const float b = t * 1.2f * 255.0f - 25.5f;

    const juce::Image::BitmapData source (noise, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData target (mask, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < height; ++y)
    {
        const auto* in = source.getLinePointer (y);
        auto* out = target.getLinePointer (y);

        for (int x = 0; x < width; ++x)
        {
            const float n = (float) in[x * source.pixelStride];
            // The slope of 6 makes the edge about 42 grey levels wide: noise 21 above b gives 2,
            // noise 21 below it gives 254.
            out[x * target.pixelStride] = (juce::uint8) juce::jlimit (0, 255, juce::roundToInt ((b - n) * 6.0f + 128.0f));
        }
    }
}
