#pragma once

#include <string>

namespace fakes {

// Names each case of a parameterised GoogleTest after its `name` member, the fourth argument of
// INSTANTIATE_TEST_SUITE_P: CTest then lists Suite/Test.Method/Name, the same in every build.
struct CaseName {
    template <typename Info> std::string operator()(const Info& info) const {
        return info.param.name;
    }
};

} // namespace fakes
