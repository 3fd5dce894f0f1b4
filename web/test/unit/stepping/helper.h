/* Returns its argument plus one, so helper(0) gives 1. */
inline int helper(int a) {
  return a + 1;
}
