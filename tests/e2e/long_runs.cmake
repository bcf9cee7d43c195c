# Read by CTest after the end-to-end runs are listed. The second mission's run plays its town's
# growth to the victory: on two cores with the sanitizers it can take longer than the test
# command's limit of a run, which stays for every other run.
set_tests_properties("Second_Mission_By_Hand.the_empty_land_is_won_through_the_guide" PROPERTIES TIMEOUT 900)
