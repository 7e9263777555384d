#include "Platform/ZIVizorovodu/KXUserUtils.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace ZIVizorovoduTestsDetail
{

TEST(ZIVizorovoduUserUtils, OwnerIsTheRealUser)
{
  EXPECT_EQ(getProcessOwnerUID(), getuid());
  EXPECT_NE(getProcessOwnerUID(), KXUserUtils_UnknownUID);
  EXPECT_EQ(isProcessOwnerRootUser(), getuid() == 0);
}

TEST(ZIVizorovoduUserUtils, AnOrdinaryOwnerIsNotRoot)
{
  if (getuid() != 0)
    GTEST_SKIP() << "needs root to change the user";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0)
  {
    if (setuid(4242) != 0)
      _exit(2);
    _exit(getProcessOwnerUID() == 4242 && !isProcessOwnerRootUser() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace ZIVizorovoduTestsDetail
