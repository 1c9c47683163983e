#include "platform/files/module_path.h"

#include <limits.h>
#include <stdlib.h>

#include "gtest/gtest.h"

namespace {

int LocalFunction() { return 1; }

TEST(ModulePathTest, FindsTheLibraryAndTheProgram) {
  // A function of the platform library itself.
  std::string library = ModulePathOf(reinterpret_cast<const void*>(&ModulePathOf));
  ASSERT_FALSE(library.empty());
  EXPECT_EQ('/', library.front());
  EXPECT_NE(std::string::npos, library.find("libsnapvine-platform.so"));

  char* program = realpath("/proc/self/exe", nullptr);
  ASSERT_NE(nullptr, program);
  EXPECT_EQ(program, ModulePathOf(reinterpret_cast<const void*>(&LocalFunction)));
  free(program);

  EXPECT_EQ("", ModulePathOf(nullptr));
}

}  // namespace
