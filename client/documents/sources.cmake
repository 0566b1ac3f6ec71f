# Windows.
target_sources(durora_client PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DescribedWindows.cpp ${CMAKE_CURRENT_LIST_DIR}/DescribedWindows.h
  ${CMAKE_CURRENT_LIST_DIR}/DescriptionParts.cpp ${CMAKE_CURRENT_LIST_DIR}/DescriptionParts.h
  ${CMAKE_CURRENT_LIST_DIR}/DocumentDescription.h
  ${CMAKE_CURRENT_LIST_DIR}/DocumentWindow.cpp ${CMAKE_CURRENT_LIST_DIR}/DocumentWindow.h
  ${CMAKE_CURRENT_LIST_DIR}/GoodsLinesPanel.cpp ${CMAKE_CURRENT_LIST_DIR}/GoodsLinesPanel.h
  ${CMAKE_CURRENT_LIST_DIR}/GridCursorLink.cpp ${CMAKE_CURRENT_LIST_DIR}/GridCursorLink.h
  ${CMAKE_CURRENT_LIST_DIR}/HeaderForm.cpp ${CMAKE_CURRENT_LIST_DIR}/HeaderForm.h
  ${CMAKE_CURRENT_LIST_DIR}/LineValues.cpp ${CMAKE_CURRENT_LIST_DIR}/LineValues.h
  ${CMAKE_CURRENT_LIST_DIR}/LinesPanel.cpp ${CMAKE_CURRENT_LIST_DIR}/LinesPanel.h
  ${CMAKE_CURRENT_LIST_DIR}/OversellQuestion.cpp ${CMAKE_CURRENT_LIST_DIR}/OversellQuestion.h
  ${CMAKE_CURRENT_LIST_DIR}/RatioDialog.cpp ${CMAKE_CURRENT_LIST_DIR}/RatioDialog.h
  ${CMAKE_CURRENT_LIST_DIR}/RatioPicker.cpp ${CMAKE_CURRENT_LIST_DIR}/RatioPicker.h
  ${CMAKE_CURRENT_LIST_DIR}/SizeCellDelegate.cpp ${CMAKE_CURRENT_LIST_DIR}/SizeCellDelegate.h
  ${CMAKE_CURRENT_LIST_DIR}/SizePaste.cpp ${CMAKE_CURRENT_LIST_DIR}/SizePaste.h
  ${CMAKE_CURRENT_LIST_DIR}/StockHints.cpp ${CMAKE_CURRENT_LIST_DIR}/StockHints.h
)
target_sources(durora_client PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ScanField.cpp ${CMAKE_CURRENT_LIST_DIR}/ScanField.h
)
