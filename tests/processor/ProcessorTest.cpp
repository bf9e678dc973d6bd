#include "plugin/PlimProcessor.h"

#include <gtest/gtest.h>

TEST (Processor, Placeholder)
{
    PlimProcessor p;
    EXPECT_EQ (p.getName(), "Plim");
}
