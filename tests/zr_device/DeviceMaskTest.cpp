#include "zr/device/DeviceMask.h"

#include <gtest/gtest.h>

namespace
{
/** A premultiplied picture with opaque, see-through and clear parts. */
juce::Image picture (int w, int h)
{
    juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.setGradientFill ({ juce::Colour (0xffd04020u), 0.0f, 0.0f, juce::Colour (0x3020a0f0u), (float) w, (float) h, false });
    g.fillEllipse (0.0f, 0.0f, (float) w, (float) h * 0.8f);
    g.setColour (juce::Colour (0xff30c050u));
    g.fillRect (w / 4, h / 2, w / 2, h / 3);
    return image;
}

/** A small mask holding shut, open and in-between weights. */
juce::Image mask (int w, int h, int seed)
{
    juce::Image image (juce::Image::SingleChannel, w, h, true, juce::SoftwareImageType());
    juce::Random random (seed);

    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const int pick = random.nextInt (4);
            const auto weight = (juce::uint8) (pick == 0 ? 0 : pick == 1 ? 255
                                                                         : random.nextInt (256));
            image.setPixelAt (x, y, juce::Colour (weight, weight, weight, weight));
        }

    return image;
}

/** An opaque target with a pattern, so that a blend that ignores it shows. */
juce::Image target (int w, int h)
{
    juce::Image image (juce::Image::RGB, w, h, false, juce::SoftwareImageType());

    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint8) (x * 7), (juce::uint8) (y * 5), (juce::uint8) ((x + y) * 3)));

    return image;
}

struct BlendCase
{
    const char* name;
    juce::Point<int> at; // the picture's top-left corner on the target
    int maskWidth, maskHeight;
};
} // namespace

class DeviceMaskBlendTest : public ::testing::TestWithParam<BlendCase>
{
};

// Blending straight onto the target must give what drawing the masked picture there
// gives, pixel for pixel, wherever the picture lands, partly off the target included.
TEST_P (DeviceMaskBlendTest, MatchesDrawingTheMaskedPicture)
{
    const auto& c = GetParam();
    const juce::Rectangle<int> area (0, 0, 90, 60);
    const auto layer = picture (area.getWidth(), area.getHeight());
    const auto weights = mask (c.maskWidth, c.maskHeight, c.at.x * 31 + c.at.y);

    auto fast = target (120, 80);
    ASSERT_TRUE (zr::DeviceMask::blendOnto (layer, weights, area, fast, c.at));

    auto drawn = target (120, 80);
    zr::DeviceMask cache;
    const auto& masked = cache.applied (layer, weights, 1, area);
    ASSERT_TRUE (masked.isValid());
    {
        juce::Graphics g (drawn);
        g.drawImageAt (masked, c.at.x, c.at.y);
    }

    for (int y = 0; y < fast.getHeight(); ++y)
        for (int x = 0; x < fast.getWidth(); ++x)
            ASSERT_EQ (fast.getPixelAt (x, y).getARGB(), drawn.getPixelAt (x, y).getARGB()) << "at " << x << ", " << y;
}

INSTANTIATE_TEST_SUITE_P (
    Device, DeviceMaskBlendTest,
    ::testing::Values (BlendCase { "inside", { 10, 7 }, 15, 10 }, BlendCase { "offTopLeft", { -20, -15 }, 15, 10 },
                       BlendCase { "offBottomRight", { 60, 50 }, 15, 10 }, BlendCase { "maskLargerThanPicture", { 5, 5 }, 120, 70 },
                       BlendCase { "oneWeight", { 10, 7 }, 1, 1 }, BlendCase { "outside", { 200, 0 }, 15, 10 }),
    [] (const ::testing::TestParamInfo<BlendCase>& info) { return std::string (info.param.name); });

TEST (DeviceMaskBlend, RefusesPicturesThatDoNotFit)
{
    const juce::Rectangle<int> area (0, 0, 40, 30);
    const auto weights = mask (8, 6, 1);
    auto rgb = target (50, 40);
    const auto before = rgb.createCopy();

    // The wrong size, no picture, no mask, a target that is not opaque RGB.
    EXPECT_FALSE (zr::DeviceMask::blendOnto (picture (41, 30), weights, area, rgb, {}));
    EXPECT_FALSE (zr::DeviceMask::blendOnto ({}, weights, area, rgb, {}));
    EXPECT_FALSE (zr::DeviceMask::blendOnto (picture (40, 30), {}, area, rgb, {}));
    juce::Image argb (juce::Image::ARGB, 50, 40, true);
    EXPECT_FALSE (zr::DeviceMask::blendOnto (picture (40, 30), weights, area, argb, {}));

    for (int y = 0; y < rgb.getHeight(); ++y)
        for (int x = 0; x < rgb.getWidth(); ++x)
            ASSERT_EQ (rgb.getPixelAt (x, y).getARGB(), before.getPixelAt (x, y).getARGB());
}
