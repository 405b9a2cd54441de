// The test programs' common headers: the library ones and GoogleTest.
#pragma once
#include "CommonHeaders.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
