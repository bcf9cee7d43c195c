// The driver of a mission's tutorial guide. Holds no guide yet: a map runs without one.
#pragma once

class A_Guide;

class Guide_Manager {
 public:
  // The guide being followed; none yet.
  A_Guide* guide_ = nullptr;
  // The page shown.
  int page_ = 0;
};
