// Tree-root objects carry the curve's tag and the point as given.
#include <gtest/gtest.h>

#include <cstring>

#include "src/fcmp_pp/fcmp_pp.h"
#include "src/fcmp_pp/tree_root.hpp"

namespace {

TEST(TreeRoot, TagsAndPointAsGiven) {
  fcmp_pp_helios_point helios;
  fcmp_pp_selene_point selene;
  // Ascending bytes for Helios and descending bytes for Selene, so a root that holds the other
  // curve's point or a shifted copy fails its memcmp.
  for (size_t i = 0; i < 96; ++i) {
    helios.bytes[i] = static_cast<uint8_t>(i);
    selene.bytes[i] = static_cast<uint8_t>(255 - i);
  }
  fcmp_pp_tree_root* root = nullptr;
  // root points to a new object only after a 0 return; ASSERT stops the test before a failed
  // call's root could be dereferenced.
  ASSERT_EQ(helios_tree_root(helios, &root), 0);
  EXPECT_EQ(root->root.tag, fcmp::TreeRoot::kHelios);
  EXPECT_FALSE(root->root.is_selene());
  EXPECT_EQ(std::memcmp(root->root.point.data(), helios.bytes, 96), 0);
  // Each root is destroyed before the pointer is reused for the other curve.
  destroy_tree_root(root);

  ASSERT_EQ(selene_tree_root(selene, &root), 0);
  EXPECT_EQ(root->root.tag, fcmp::TreeRoot::kSelene);
  EXPECT_TRUE(root->root.is_selene());
  EXPECT_EQ(std::memcmp(root->root.point.data(), selene.bytes, 96), 0);
  destroy_tree_root(root);
}

}  // namespace
