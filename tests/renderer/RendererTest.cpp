#include "plugin/PlimProcessor.h"

#include <gtest/gtest.h>

TEST (Renderer, Placeholder)
{
    PlimProcessor p;
    EXPECT_EQ (p.getName(), "Plim");
}
