# Engine: no widgets.
target_sources(durora_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CriteriaValues.h
  ${CMAKE_CURRENT_LIST_DIR}/DataModule.cpp ${CMAKE_CURRENT_LIST_DIR}/DataModule.h
  ${CMAKE_CURRENT_LIST_DIR}/Dataset.cpp ${CMAKE_CURRENT_LIST_DIR}/Dataset.h
  ${CMAKE_CURRENT_LIST_DIR}/DatasetCatalog.cpp ${CMAKE_CURRENT_LIST_DIR}/DatasetCatalog.h
  ${CMAKE_CURRENT_LIST_DIR}/DayBounds.h
  ${CMAKE_CURRENT_LIST_DIR}/ListCounter.cpp ${CMAKE_CURRENT_LIST_DIR}/ListCounter.h
  ${CMAKE_CURRENT_LIST_DIR}/ListFilter.cpp ${CMAKE_CURRENT_LIST_DIR}/ListFilter.h
)
