// Fixtures for the cases whose permission checks root would pass.
#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

namespace orvanta::test {

// Base, skipped when the tests run as root: the test command runs these cases once more as an
// ordinary user (tests/support/run_as_ordinary_user.sh).
template<class Base>
class AsOrdinaryUser : public Base
{
protected:
    void SetUp() override
    {
        if (::geteuid() == 0)
            GTEST_SKIP() << "permissions are not enforced for root; the test command runs these "
                            "cases as an ordinary user";
        Base::SetUp();
    }
};

} // namespace orvanta::test
